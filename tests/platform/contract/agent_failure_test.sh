#!/usr/bin/env bash
# When the suite's user cannot act, the suite says why at once:
#   - the agent without a tool it needs (xset, as on a system whose lists
#     forgot it) writes the tool's error into its folder's "failed";
#   - the suite, finding "failed", fails its cases with that text instead of
#     waiting out each answer.
#   agent_failure_test.sh SUITE     (on the display of DISPLAY)
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
suite=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

# An agent that finds no xset on its PATH.
echo "numlock on" >"$dir/request-0"
python=$(python3 -c "import sys; print(sys.executable)")
env PATH=/nonexistent "$python" "$here/input_agent.py" "$dir" 2>/dev/null
if [ ! -s "$dir/failed" ] || ! grep -q "xset" "$dir/failed"; then
    echo "FAILED the agent did not say that xset is missing:"; cat "$dir/failed" 2>/dev/null
    status=1
else
    echo "ok the agent says: $(grep -m1 -o ".*xset.*" "$dir/failed")"
fi

# The suite, with that agent's word in its folder, fails its user's cases
# with it and ends.
ORVANTH_AGENT_DIR=$dir "$suite" --gtest_filter='Contract.KeysTheProgramUsesGiveTheirCodes:Contract.MovesAndButtonsInTheClientArea' >"$dir/suite.txt" 2>&1
if grep -q "xset" "$dir/suite.txt" && grep -q "2 FAILED TESTS" "$dir/suite.txt"; then
    echo "ok the suite failed both cases with the agent's word"
else
    echo "FAILED the suite did not fail with the agent's word:"; tail -n 30 "$dir/suite.txt"
    status=1
fi
exit "$status"
