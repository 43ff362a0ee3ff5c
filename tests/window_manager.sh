#!/usr/bin/env bash
# Starts or stops a window manager on the display of an Xvfb that xvfb.sh
# started, for the tests that run as users run the program: under a manager.
#   window_manager.sh start XVFB_STATEFILE MANAGER   starts MANAGER (openbox,
#                                                   icewm...) and waits until
#                                                   it has taken the screen
#   window_manager.sh stop XVFB_STATEFILE            ends it
# The manager's process number is kept in XVFB_STATEFILE.wm.
set -u
action=$1 state=$2
[ -f "$state" ] || { echo "window_manager.sh: no display running ($state missing)" >&2; exit 1; }
read -r n _ <"$state"
export DISPLAY=":$n"
case "$action" in
start)
    manager=$3
    ready=()
    case "$manager" in
    openbox) command=(openbox --sm-disable) ;;
    # xfwm4 reads its settings from xfconfd, which D-Bus starts on the
    # session bus: a bus of its own, ended with it. Without a compositor, as
    # on a desktop without GL, and with no accessibility bus beside it.
    xfwm4) command=(env NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=off
        --sm-client-disable) ;;
    # fluxbox lists the frame request but never answers it; its style's
    # wallpaper needs a viewer that is not there, and the message box that
    # says so would stand on the screen: the tests' own settings set none.
    fluxbox)
        mkdir -p "$state.fluxbox"
        printf 'background: none\n' >"$state.fluxbox/overlay"
        printf 'session.styleOverlay: %s\n' "$state.fluxbox/overlay" >"$state.fluxbox/init"
        command=(fluxbox -rc "$state.fluxbox/init")
        ready=(--unanswered-frames) ;;
    *) command=("$manager") ;;
    esac
    # In a process group of its own, so that the stop ends what it started
    # (a session bus and the services it activated) and nothing else.
    setsid "${command[@]}" >/dev/null 2>&1 &
    pid=$!
    echo "$pid" >"$state.wm"
    # A manager has taken the screen when the root names its check window and
    # what it supports; the layer asks both, once, and a busy machine may
    # keep the manager a while from writing the second.
    for _ in $(seq 1 400); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
            xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_"; then
            # ...and it acts on what windows ask, as a desktop's manager
            # does by the time a user starts a program.
            python3 "$(dirname "${BASH_SOURCE[0]}")/wm_ready.py" "${ready[@]}" 60 && exit 0
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "window_manager.sh: $manager did not start" >&2
    exit 1
    ;;
stop)
    [ -f "$state.wm" ] || exit 0
    kill -- "-$(cat "$state.wm")" 2>/dev/null
    rm -rf "$state.wm" "$state.fluxbox"
    exit 0
    ;;
esac
echo "usage: window_manager.sh start|stop XVFB_STATEFILE [MANAGER]" >&2
exit 2
