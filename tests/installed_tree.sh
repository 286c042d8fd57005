#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, builds examples/ against the
# installed tree only, both ways the README shows (one compiler line; a CMake
# project using find_package(vqcbind)), and runs what it built under Wine.
# A C++ program that includes the version header is compiled too: the
# installed include folder alone must be enough for every public header.
# Arguments: the build tree and the source tree.
set -euo pipefail
build=$1
source=$2
wine=${VQ_WINE:-/usr/lib/wine/wine64}
work=$build/installed-tree
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work/plain"

step() { echo "installed tree: $*"; }
step "cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

step "one compiler line: finite_acquisition"
x86_64-w64-mingw32-gcc-posix -Wall -Wextra -Werror -I"$prefix/include" "$source/examples/finite_acquisition.c" \
    -L"$prefix/lib" -lvqcbindu -o "$work/plain/finite_acquisition.exe"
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

step "a CMake project: examples/ with find_package(vqcbind)"
cmake -S "$source/examples" -B "$work/cmake" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake" -j 1 >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

# The plain programs find the DLLs through WINEPATH, the CMake ones beside them.
run() {
    local dir=$1 exe=$2
    if ! (cd "$dir" && WINEPATH="Z:${prefix//\//\\}\\bin" "$wine" "./$exe" </dev/null >"$work/$exe.out" 2>&1); then
        echo "installed tree: $exe failed:"
        cat "$work/$exe.out"
        exit 1
    fi
    echo "installed tree: $exe ran: $(tail -n 1 "$work/$exe.out")"
}
run "$work/plain" finite_acquisition.exe
run "$work/plain" version.exe
count=0
for exe in "$work"/cmake/*.exe; do
    run "$work/cmake" "$(basename "$exe")"
    count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "installed tree: the CMake project built no program"; exit 1; }
