#!/usr/bin/env bash
# Runs the commands of the README's section "Running programs and single tests
# by hand", as a user types them in the repository's folder (here a folder
# whose "build" is the build tree), all but the last, which stops the Wine
# server that the other tests share. Checks what they say: the example ran,
# one test ran through ctest and a filter of tests in one executable, the
# program copied alone ended silently with exit status 53, and Wine said
# nothing of its own.
# Arguments: the build tree and the source tree.
set -euo pipefail
build=$1
source=$2
work=$build/readme-by-hand
rm -rf "$work" "$build/alone"
mkdir -p "$work/repository"
ln -s "$build" "$work/repository/build"

fail() {
    echo "README by hand: $*"
    [ -f "$work/out" ] && { echo "---- what the commands said:"; cat "$work/out"; }
    exit 1
}

# The first block of indented lines after the section's heading.
awk '/^## Running programs and single tests by hand$/ { on = 1; next }
     on && /^## / { exit }
     on && /^    / { sub(/^    /, ""); print; seen = 1; next }
     on && seen { exit }' "$source/README.md" >"$work/commands"
[ -s "$work/commands" ] || fail "no commands in the section"
last=$(tail -n 1 "$work/commands")
[ "$last" = "/usr/lib/wine/wineserver -k" ] || fail "the last command is not the server's stop: $last"
head -n -1 "$work/commands" >"$work/run.sh"

# Into a file, not a pipe: a Wine process that outlives its program keeps
# what it inherited open. The first command that prints is a program under
# Wine, so commands that failed having said nothing at all mean that Wine did
# not start: they are run again, as wine-test runs a test again (up to
# VQ_WINE_START_TRIES times in all), and each retry is noted on standard error
# and in VQ_WINE_RETRY_LOG. Any other failure fails the test.
tries=${VQ_WINE_START_TRIES:-3}
for ((try = 1; ; try++)); do
    if (cd "$work/repository" && bash -e "$work/run.sh") </dev/null >"$work/out" 2>&1; then break; fi
    if [ -s "$work/out" ] || [ "$try" -ge "$tries" ]; then fail "a command failed"; fi
    note="readme_by_hand: retry $try: the commands failed before anything was said (Wine did not start)"
    echo "$note" >&2
    if [ -n "${VQ_WINE_RETRY_LOG:-}" ]; then echo "$note" >>"$VQ_WINE_RETRY_LOG"; fi
done
expect() {
    grep -qF -- "$1" "$work/out" || fail "nothing says: $1"
}
expect "Dev1/ctr0 count"            # counter.exe
expect "100% tests passed, 0 tests failed out of 1"
grep -qE '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$work/out" || fail "the filter ran no test"
expect "exit status 53"
if grep -qE '^[0-9a-f]{4}:(err|fixme|warn):' "$work/out"; then fail "Wine said lines of its own"; fi
echo "README by hand: $(wc -l <"$work/run.sh") commands ran as the README says"
