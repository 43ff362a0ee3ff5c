#!/usr/bin/env bash
# Runs the contract suite with its user: the input agent in the background,
# the suite (natively or under Wine) in the foreground, on the X display of
# DISPLAY.
#
#   run_contract.sh SUITE [ARGS...]       SUITE is a command, e.g. wine-exec.sh PREFIX x.exe
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${DISPLAY:?run_contract.sh needs a display}"
dir=$(mktemp -d /tmp/orvanth-agent.XXXXXX)
python3 "$here/input_agent.py" "$dir" &
agent=$!
cleanup() {
    kill "$agent" 2>/dev/null
    wait "$agent" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
ORVANTH_AGENT_DIR=$dir "$@"
