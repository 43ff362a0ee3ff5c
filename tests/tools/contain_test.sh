#!/usr/bin/env bash
# What scripts/test runs under (scripts/contain.py): a command that leaves a
# detached server behind (as a test killed at its timeout leaves its Xvfb)
# ends with its own status and leaves nothing running, and so does a run
# stopped with TERM (what timeout and a CI job's cancel send), with Ctrl+C
# (SIGINT to the terminal's whole process group) or with SIGKILL (CTest's
# timeout). Each as root and as a plain user (nobody), and a contained run
# inside a contained run.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy that the plain user can read wherever the checkout is.
cp "$(dirname "${BASH_SOURCE[0]}")/../../scripts/contain.py" "$work/"
chmod -R a+rwX "$work"
failures=0

fail() { echo "FAILED $*"; failures=$((failures + 1)); }

# gone MARKER: the kernel ends a namespace's processes as its first one ends,
# each as soon as it is scheduled; wait for that, but not for ever.
gone() {
    local _
    for _ in $(seq 600); do
        pgrep -f "$1" >/dev/null || return 0
        sleep 0.05
    done
    return 1
}

for who in root nobody; do
    as=()
    if [ "$who" = nobody ]; then
        [ "$(id -u)" -eq 0 ] || { echo "skipped $who: needs root to become nobody"; continue; }
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups env PATH=/usr/bin:/bin)
    elif [ "$(id -u)" -ne 0 ]; then
        who=$(id -un)
    fi
    # A contained run inside a contained run, as the end-to-end tests hold
    # their browser agent.
    "${as[@]}" python3 "$work/contain.py" python3 "$work/contain.py" true ||
        fail "$who-nested: a contained run cannot hold another"
    for ending in exit TERM INT KILL; do
        case=$who-$ending marker="orvanth-contain-test-$who-$ending-$$"
        ready=$work/$case.ready
        # The leftover: a new session whose parent has gone, as daemons make.
        # The command then ends with 3, or waits to be stopped.
        last='exit 3'
        [ "$ending" = exit ] || last='exec sleep 600'
        # Ctrl+C reaches a process group with SIGINT at its default action,
        # which a background job of a script does not start with.
        env --default-signal=INT setsid "${as[@]}" python3 "$work/contain.py" bash -c \
            "setsid bash -c 'exec -a $marker sleep 600' </dev/null >/dev/null 2>&1 &
             until pgrep -f $marker >/dev/null; do sleep 0.05; done
             touch '$ready'; $last" &
        run=$!
        if [ "$ending" != exit ]; then
            until [ -e "$ready" ] || ! kill -0 "$run" 2>/dev/null; do sleep 0.05; done
            if [ "$ending" = INT ]; then kill -INT -- "-$run"; else kill "-$ending" "$run"; fi
        fi
        wait "$run" 2>/dev/null
        status=$?
        case $ending in
        exit) want=3 ;;
        TERM) want=143 ;;
        INT) want=130 ;;
        KILL) want=137 ;;
        esac
        [ "$status" -eq "$want" ] || fail "$case: exit status $status, expected $want"
        if [ ! -e "$ready" ]; then
            fail "$case: the leftover never started"
        elif ! gone "$marker"; then
            fail "$case: the leftover is still running"
            kill $(pgrep -f "$marker") 2>/dev/null  # by their ids
        else
            echo "ok $case"
        fi
    done
done
exit "$failures"
