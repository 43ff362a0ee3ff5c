#!/usr/bin/env bash
# Runs the contract suite with its user: the input agent in the background,
# the suite (natively or under Wine) in the foreground, on the X display of
# DISPLAY.
#
#   run_contract.sh [--window-manager WM] SUITE [ARGS...]
#
# SUITE is a command, e.g. wine-exec.sh PREFIX x.exe. With --window-manager
# the suite runs on a display of its own (1024 x 768) under that manager
# (openbox), which it starts and ends.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wm=
if [ "${1:-}" = --window-manager ]; then
    wm=$2
    shift 2
fi
dir=$(mktemp -d /tmp/orvanth-agent.XXXXXX)
agent= xvfb_state=
cleanup() {
    if [ -n "$agent" ]; then
        pkill -P "$agent" 2>/dev/null
        wait "$agent" 2>/dev/null
    fi
    if [ -n "$xvfb_state" ]; then
        "$here/../../window_manager.sh" stop "$xvfb_state"
        "$here/../../xvfb.sh" stop "$xvfb_state"
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

if [ -n "$wm" ]; then
    xvfb_state=$dir/xvfb.state
    "$here/../../xvfb.sh" start "$xvfb_state" 1024x768 || exit 1
    export DISPLAY=:$(cut -d' ' -f1 "$xvfb_state")
    "$here/../../window_manager.sh" start "$xvfb_state" "$wm" || exit 1
    export ORVANTH_WINDOW_MANAGER=$wm
fi
: "${DISPLAY:?run_contract.sh needs a display}"
# An agent that dies of something it did not catch (a signal) is said to
# have failed, so that the suite stops waiting for it.
(
    python3 "$here/input_agent.py" "$dir"
    rc=$?
    [ "$rc" -eq 0 ] || [ -e "$dir/failed" ] || echo "the input agent ended with status $rc" >"$dir/failed"
) &
agent=$!
ORVANTH_AGENT_DIR=$dir "$@"
