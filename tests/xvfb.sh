#!/usr/bin/env bash
# Starts or stops one private Xvfb server for the display tests.
#   xvfb.sh start STATEFILE WIDTHxHEIGHT   starts Xvfb on a display number no
#                                          one uses and writes "NUMBER PID";
#                                          XVFB_DEPTH bits per pixel (24)
#   xvfb.sh stop STATEFILE                 ends the server that STATEFILE names
#   xvfb.sh run STATEFILE COMMAND...       runs COMMAND with DISPLAY set to it
# The server picks its number itself (-displayfd): it takes the first whose
# lock file and sockets it can make, abstract socket included, which every
# root of this machine shares, and says which once it accepts clients. Two
# starts at once thus never meet on one number.
set -u
action=$1 state=$2
case "$action" in
start)
    size=$3
    work=$(mktemp -d "${TMPDIR:-/tmp}/orvanth-xvfb.XXXXXX") || exit 1
    mkfifo "$work/display"
    # -noreset: the server must outlive its last client between tests. Its
    # output goes nowhere: CTest waits for every holder of a test's output.
    Xvfb -displayfd 3 -screen 0 "${size}x${XVFB_DEPTH:-24}" -noreset -nolisten tcp \
        3>"$work/display" </dev/null >/dev/null 2>&1 &
    pid=$!
    # The number comes once the server is ready; end of file if it failed.
    n=
    read -r -t 120 n <"$work/display"
    rm -rf "$work"
    if [ -z "$n" ] || ! kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        echo "xvfb.sh: Xvfb did not start" >&2
        exit 1
    fi
    echo "$n $pid" >"$state"
    exit 0
    ;;
stop)
    [ -f "$state" ] || exit 0
    read -r _ pid <"$state"
    kill "$pid" 2>/dev/null
    rm -f "$state"
    exit 0
    ;;
run)
    shift 2
    if [ ! -f "$state" ]; then
        echo "xvfb.sh: no display running ($state missing)" >&2
        exit 1
    fi
    read -r n _ <"$state"
    DISPLAY=":$n" exec "$@"
    ;;
esac
echo "usage: xvfb.sh start|stop|run STATEFILE ..." >&2
exit 2
