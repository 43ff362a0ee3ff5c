#!/usr/bin/env bash
# What scripts/test runs under: a command that fails and leaves a detached
# server behind (as a test killed at its timeout leaves its Xvfb) ends with
# its own status, and nothing of it is left running. Both ways of holding the
# processes are tried: the process namespace (as root) and the subreaper.
set -u
contain=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/contain.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for mode in namespace subreaper; do
    if [ "$mode" = namespace ] && [ "$(id -u)" -ne 0 ]; then
        echo "skipped $mode: needs root"
        continue
    fi
    marker="orvanth-contain-test-$mode-$$"
    noname=
    [ "$mode" = subreaper ] && noname=1
    # The leftover: a new session whose parent has gone, as daemons make.
    ORVANTH_NO_NAMESPACE=$noname python3 "$contain" bash -c \
        "setsid bash -c 'exec -a $marker sleep 600' </dev/null >/dev/null 2>&1 &
         for _ in \$(seq 100); do pgrep -f $marker >/dev/null && break; sleep 0.05; done
         pgrep -f $marker >'$work/seen'; exit 3"
    status=$?
    if [ "$status" -ne 3 ]; then
        echo "FAILED $mode: exit status $status, not the command's 3"
        failures=$((failures + 1))
    fi
    if [ ! -s "$work/seen" ]; then
        echo "FAILED $mode: the leftover never started"
        failures=$((failures + 1))
    elif pgrep -f "$marker" >/dev/null; then
        echo "FAILED $mode: the leftover is still running"
        pkill -f "$marker"
        failures=$((failures + 1))
    else
        echo "ok $mode"
    fi
    rm -f "$work/seen"
done
exit "$failures"
