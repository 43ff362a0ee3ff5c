#!/usr/bin/env bash
# Runs a Windows executable under Wine in the build's own prefix; CTest's
# emulator for the Windows build.
#
#   wine-exec.sh PREFIX PROGRAM.exe ARGS...
#   wine-exec.sh PREFIX --prepare        only makes the prefix
#   wine-exec.sh PREFIX --start-server   makes the prefix and starts its
#                                        server, to stay until --stop-server
#   wine-exec.sh PREFIX --stop-server    ends the prefix's server and every
#                                        program of the prefix
#
# The prefix is made on first use (scripts/wine-prefix.sh) and then shared by
# every test of the build; a lock keeps parallel tests from making it twice.
# The build makes it at configure time: test discovery runs each test program
# with a timeout of a few seconds, too short for a new prefix.
#
# A program that Wine starts when no server runs starts one that ends a few
# seconds after the prefix's last program; a program started as it ends
# meets a server going away and dies before its first line. So CTest keeps
# one server for the whole run (the fixture wine_server: --start-server
# before the first test, --stop-server after the last), and a test never
# starts or ends one itself.
set -u
[ $# -ge 2 ] || {
    echo "usage: wine-exec.sh PREFIX PROGRAM.exe ARGS... | PREFIX --prepare|--start-server|--stop-server" >&2
    exit 2
}
prefix=$1
shift
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

while IFS= read -r line; do export "${line?}"; done < <("$root/scripts/wine-prefix.sh" --env "$prefix")

if [ "$1" = --stop-server ]; then
    [ -f "$prefix/system.reg" ] || exit 0
    timeout 60 wineserver -k >/dev/null 2>&1
    # -k only signals: the prefix is free once the server has gone.
    timeout 60 wineserver -w
    exit 0
fi

mkdir -p "$(dirname "$prefix")"
(
    flock -w 300 9 || { echo "wine-exec.sh: prefix lock timed out" >&2; exit 1; }
    if [ ! -f "$prefix/.orvanth-ready" ]; then
        "$root/scripts/wine-prefix.sh" "$prefix" || exit 1
        touch "$prefix/.orvanth-ready"
    fi
) 9>"$prefix.lock" || exit 1

case "$1" in
--prepare) exit 0 ;;
--start-server)
    # A server that an earlier run left (one that was killed before its
    # cleanup) would hold on to the old state: this run's is a new one.
    timeout 60 wineserver -k >/dev/null 2>&1
    timeout 60 wineserver -w
    # Persistent (-p without a time): it outlives every program until
    # --stop-server. Apart from the test's output, which CTest waits for
    # every holder of to close, and off any display: Wine's desktop process
    # belongs to the display of the first program, and the shared prefix
    # is used by programs that need none.
    (unset DISPLAY; wineserver -p </dev/null >/dev/null 2>&1) || {
        echo "wine-exec.sh: wineserver did not start for $prefix" >&2
        exit 1
    }
    # Wine's own services, started once for the run.
    (unset DISPLAY; timeout 120 wine wineboot </dev/null >/dev/null 2>&1) || {
        echo "wine-exec.sh: wineboot failed in $prefix" >&2
        exit 1
    }
    exit 0
    ;;
esac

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
