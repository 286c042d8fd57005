#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and uses the installed tree
# alone, as a user who has only it: the examples it holds, copied out of it,
# built both ways the README shows (one compiler line per example; the CMake
# project with find_package(vqcbind) and the toolchain file of the package),
# and a user's own test of their code against the simulated devices
# (vqsim.h, vqcbind::vqsim), both ways too; then runs what it built under
# Wine. A C++ program that includes the version header is compiled too: the
# installed include folder alone must be enough for every public header.
# Argument: the build tree.
set -euo pipefail
build=$1
wine=${VQ_WINE:-/usr/lib/wine/wine64}
work=$build/installed-tree
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work/plain" "$work/own"

step() { echo "installed tree: $*"; }
step "cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for file in lib/cmake/vqcbind/mingw-w64.cmake include/vqsim.h include/example_errors.h \
            share/vqcbind/examples/CMakeLists.txt; do
    [ -f "$prefix/$file" ] || { step "the tree lacks $file"; exit 1; }
done
# Nothing below reads the source tree: the examples are the installed ones.
cp -r "$prefix/share/vqcbind/examples" "$work/examples"

step "one compiler line per example, each copied out alone"
count=0
for example in "$work"/examples/*.c; do
    name=$(basename "$example" .c)
    mkdir -p "$work/plain/$name"
    cp "$example" "$work/plain/$name/"
    x86_64-w64-mingw32-gcc-posix -Wall -Wextra -Werror -I"$prefix/include" "$work/plain/$name/$name.c" \
        -L"$prefix/lib" -lvqcbindu -o "$work/plain/$name.exe"
    count=$((count + 1))
done
[ "$count" -gt 0 ] || { step "the tree holds no example"; exit 1; }
cat >"$work/plain/version.cpp" <<'PROGRAM'
#include <stdio.h>
#include "vqcbind.h"
#include "vqcbindversion.h"
int main() {
    long status = 0;
    char text[32];
    nVQCBIND100::getCurrentVersion(status).toString(text, sizeof text);
    printf("vqcbindu %s\n", text);
    return status != 0;
}
PROGRAM
x86_64-w64-mingw32-g++-posix -Wall -Wextra -Werror -I"$prefix/include" "$work/plain/version.cpp" \
    -L"$prefix/lib" -lvqcbindu -lvqplatu -static-libgcc -static-libstdc++ -o "$work/plain/version.exe"

# A user's test of their own acquisition against the simulated devices: on
# the task's manual clock, each sample read is the one the simulation gives.
cat >"$work/own/own_test.cpp" <<'PROGRAM'
#include <stdio.h>
#include "vqcbind.h"
#include "vqsim.h"
int main() {
    TaskHandle task = 0;
    float64 data[10];
    int32 read = 0;
    if (OrvelCreateTask("own", &task) ||
        OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts, NULL) ||
        OrvelCfgSampClkTiming(task, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10) ||
        vqsimTaskManualClock(task, 1) || OrvelStartTask(task) || vqsimTaskStepClock(task, 0.01) ||
        OrvelReadAnalogF64(task, 10, 0.0, Orvel_Val_GroupByChannel, data, 10, &read, NULL) || read != 10) {
        printf("own test: the acquisition failed\n");
        return 1;
    }
    for (int j = 0; j < 10; ++j) {
        if (data[j] != vqsimAnalogSample(-10.0, 10.0, 0, uInt64(j))) {
            printf("own test: sample %d reads %g, not %g\n", j, data[j], vqsimAnalogSample(-10.0, 10.0, 0, uInt64(j)));
            return 1;
        }
    }
    OrvelClearTask(task);
    printf("own test: 10 samples as the simulation gives them\n");
    return 0;
}
PROGRAM
cat >"$work/own/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.20)
project(own_test CXX)
find_package(vqcbind REQUIRED)
add_executable(own_test own_test.cpp)
target_link_libraries(own_test PRIVATE vqcbind::vqcbindu vqcbind::vqsim)
target_link_options(own_test PRIVATE -static-libgcc -static-libstdc++)
file(COPY ${vqcbind_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR})
PROJECT
step "a user's own test with vqsim.h: one compiler line"
x86_64-w64-mingw32-g++-posix -Wall -Wextra -Werror -I"$prefix/include" "$work/own/own_test.cpp" -L"$prefix/lib" \
    -lvqcbindu -lvqframeu -static-libgcc -static-libstdc++ -o "$work/plain/own_test.exe"

toolchain=$prefix/lib/cmake/vqcbind/mingw-w64.cmake
cmake_project() {
    local from=$1 to=$2
    cmake -S "$from" -B "$to" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
        >"$to.configure.log" 2>&1 || { cat "$to.configure.log"; exit 1; }
    cmake --build "$to" -j 1 >"$to.build.log" 2>&1 || { cat "$to.build.log"; exit 1; }
}
step "CMake projects with find_package(vqcbind) and the package's toolchain file: the examples, the own test"
cmake_project "$work/examples" "$work/cmake"
cmake_project "$work/own" "$work/own-cmake"

# The plain programs find the DLLs through WINEPATH, the CMake ones beside them.
run() {
    local dir=$1 exe=$2
    if ! (cd "$dir" && WINEPATH="Z:${prefix//\//\\}\\bin" "$wine" "./$exe" </dev/null >"$work/$exe.out" 2>&1); then
        echo "installed tree: $exe in $dir failed:"
        cat "$work/$exe.out"
        exit 1
    fi
    echo "installed tree: $exe ran: $(tail -n 1 "$work/$exe.out")"
}
for exe in "$work"/plain/*.exe; do
    run "$work/plain" "$(basename "$exe")"
done
built=0
for exe in "$work"/cmake/*.exe; do
    run "$work/cmake" "$(basename "$exe")"
    built=$((built + 1))
done
[ "$built" -eq "$count" ] || { step "the CMake project built $built programs of $count examples"; exit 1; }
run "$work/own-cmake" own_test.exe
grep -q "as the simulation gives them" "$work/own_test.exe.out" || { step "the own test said no result"; exit 1; }
