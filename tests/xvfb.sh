#!/usr/bin/env bash
# Starts or stops one private Xvfb server for the display tests.
#   xvfb.sh start STATEFILE WIDTHxHEIGHT   picks a free display number, starts
#                                          Xvfb there and writes "NUMBER PID";
#                                          XVFB_DEPTH bits per pixel (24)
#   xvfb.sh stop STATEFILE                 ends the server that STATEFILE names
#   xvfb.sh run STATEFILE COMMAND...       runs COMMAND with DISPLAY set to it
set -u
action=$1 state=$2
case "$action" in
start)
    size=$3
    for n in $(seq 91 190); do
        [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
        # A server of another root (a chroot has its own /tmp) shows only by
        # its abstract socket, which every root on this machine shares.
        grep -q "@/tmp/.X11-unix/X${n}\$" /proc/net/unix 2>/dev/null && continue
        # -noreset: the server must outlive its last client between tests.
        Xvfb ":$n" -screen 0 "${size}x${XVFB_DEPTH:-24}" -noreset -nolisten tcp >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 1 100); do
            # Two starts at once may both try the same number: the server is
            # ours only when its lock file names our process.
            if [ -e "/tmp/.X11-unix/X${n}" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 &&
                [ "$(tr -d ' \n' <"/tmp/.X${n}-lock" 2>/dev/null)" = "$pid" ]; then
                echo "$n $pid" >"$state"
                exit 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$pid" 2>/dev/null
    done
    echo "xvfb.sh: no display could be started" >&2
    exit 1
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
