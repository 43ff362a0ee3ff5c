#!/usr/bin/env bash
# Runs a Windows executable under Wine in the build's own prefix; CTest's
# emulator for the Windows build.
#
#   wine-exec.sh PREFIX PROGRAM.exe ARGS...
#   wine-exec.sh PREFIX --prepare        only makes the prefix
#
# The prefix is made on first use (scripts/wine-prefix.sh) and then shared by
# every test of the build; a lock keeps parallel tests from making it twice.
# The build makes it at configure time: test discovery runs each test program
# with a timeout of a few seconds, too short for a new prefix.
set -u
[ $# -ge 2 ] || { echo "usage: wine-exec.sh PREFIX PROGRAM.exe ARGS... | PREFIX --prepare" >&2; exit 2; }
prefix=$1
shift
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

mkdir -p "$(dirname "$prefix")"
(
    flock -w 300 9 || { echo "wine-exec.sh: prefix lock timed out" >&2; exit 1; }
    if [ ! -f "$prefix/.orvanth-ready" ]; then
        "$root/scripts/wine-prefix.sh" "$prefix" || exit 1
        touch "$prefix/.orvanth-ready"
    fi
) 9>"$prefix.lock" || exit 1

[ "$1" = --prepare ] && exit 0

while IFS= read -r line; do export "${line?}"; done < <("$root/scripts/wine-prefix.sh" --env "$prefix")
# Start the server and Wine's own services apart from the program, with no
# tie to its output: CTest waits until every holder of a test's output has
# closed it, and they would otherwise inherit it and linger. The server stays
# a few seconds past the last program, so that a run of many short tests does
# not start Wine anew every time.
wineserver -p5 </dev/null >/dev/null 2>&1
timeout 120 wine wineboot </dev/null >/dev/null 2>&1
for arg in "$@"; do
    if [ "$arg" = --gtest_list_tests ]; then
        # The C runtime writes text-mode line ends; CMake's test discovery
        # would keep the carriage returns in the test names.
        set -o pipefail
        wine "$@" | tr -d '\r'
        exit
    fi
done
exec wine "$@"
