#!/usr/bin/env bash
# The program where only Wayland is: weston on the X display of DISPLAY (its
# x11 backend, so that keys can be typed into it), and the program started
# with no DISPLAY, only WAYLAND_DISPLAY. The question is a box there, and Yes
# at it gives a window that covers weston's output (its panel included), F1
# twice rebuilds it framed and fullscreen again without SDL's libdecor crash,
# and Escape ends the program with 0. Screenshots stay in ARTIFACTS.
#
#   wayland_test.sh PROGRAM ARTIFACTS
set -u
program=$1 artifacts=$2
mkdir -p "$artifacts"
export LANG=C LC_ALL=C
runtime=$(mktemp -d /tmp/orvanth-wayland.XXXXXX)
chmod 700 "$runtime"
weston_pid= program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() { echo "FAILED wayland: $*"; exit 1; }

# A key held is repeated by the client, from the time it saw the press: on
# a busy machine the release of a short press may reach the program after
# the repeat delay, and the repeated F1 would rebuild the window twice. This
# test presses keys and never holds one, so repeating is off (rate 0).
cat >"$runtime/weston.ini" <<'INI'
[keyboard]
repeat-rate=0
repeat-delay=3600000
INI
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --width=1024 --height=768 \
    --socket=orvanth-wayland --idle-time=0 --config="$runtime/weston.ini" \
    >"$artifacts/weston.log" 2>&1 &
weston_pid=$!
output=
# A busy machine may take its time to start it.
for _ in $(seq 1 600); do
    output=$(xwininfo -root -tree 2>/dev/null | awk '/"Weston Compositor/ {print $1; exit}')
    [ -n "$output" ] && [ -S "$runtime/orvanth-wayland" ] && break
    sleep 0.1
done
[ -n "$output" ] || fail "weston did not start"
shot() { import -window "$output" "$artifacts/$1.png"; }
# The mean brightness of 12 rows of the output from row $2 (0..65535); the
# top rows are where weston's panel is unless a fullscreen window covers it.
row_brightness() {
    /usr/bin/convert "$artifacts/$1.png" -crop "1024x12+0+$2" -colorspace Gray -format '%[fx:int(mean*65535)]' info:
}
panel_brightness() { row_brightness "$1" 0; }
# Its panel is drawn a while after the output: the desktop is seen once the
# top rows differ from the background below them.
for _ in $(seq 1 300); do
    shot 00-desktop
    [ "$(panel_brightness 00-desktop)" != "$(row_brightness 00-desktop 300)" ] && break
    sleep 0.2
done
press() {
    # weston's window takes the keys only while it has the X focus; another
    # window left on this display may lie over it, so it is raised and focused.
    xdotool windowraise "$output" windowfocus "$output" 2>/dev/null; sleep 0.1
    xdotool mousemove --window "$output" 512 384
    xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"
}

env -u DISPLAY WAYLAND_DISPLAY=orvanth-wayland XDG_RUNTIME_DIR=$runtime "$program" \
    >"$artifacts/program.log" 2>&1 &
program_pid=$!

mean() { /usr/bin/convert "$artifacts/$1.png" -colorspace Gray -format '%[fx:int(mean*65535)]' info:; }
# wait_for SECONDS NAME TEST: takes screenshots NAME until TEST (a command
# given the shot's name) holds; a busy machine may take its time.
wait_for() {
    local limit=$1 name=$2
    shift 2
    local end=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$end" ]; do
        kill -0 "$program_pid" 2>/dev/null || return 1
        shot "$name"
        "$@" "$name" && return 0
        sleep 0.3
    done
    return 1
}
empty=$(mean 00-desktop)
box_shown() { [ "$(mean "$1")" -ne "$empty" ]; }
# weston's panel is grey (about 11000) and lies on a lighter background while
# the desktop is still being drawn; the program's view is black at the top.
# A threshold of its own, not one taken from a shot of the desktop, which a
# busy machine may take while weston is still drawing it.
dark=4000
covered() { [ "$(panel_brightness "$1")" -lt "$dark" ]; }
uncovered() { [ "$(panel_brightness "$1")" -gt "$dark" ]; }

wait_for 30 01-question box_shown || fail "no start-up question came"
# The box may be drawn before weston gives it the keyboard: y again until it
# answers (a y that reaches the program's window does nothing there).
answered=0
for try in $(seq 1 10); do
    # From the second try on, a click on the box's text gives it the keyboard.
    [ "$try" -gt 1 ] && xdotool mousemove --window "$output" 512 505 click 1
    press y
    if wait_for 3 02-fullscreen covered; then answered=1; break; fi
done
[ "$answered" = 1 ] ||
    fail "the window does not cover weston's panel (brightness below $dark expected, then $(panel_brightness 02-fullscreen))"
press F1
wait_for 30 03-framed uncovered || fail "the framed window still covers weston's panel, or the program ended at F1"
press F1
wait_for 30 04-fullscreen-again covered || fail "F1 again gave no fullscreen window, or the program ended"
press Escape
for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
wait "$program_pid"
rc=$?
program_pid=
[ "$rc" -eq 0 ] || fail "the program ended with $rc, expected 0 ($(tail -n 3 "$artifacts/program.log"))"
# The question was a box on the Wayland desktop: had the program taken it for
# no display at all, the question would be on standard error and answered Yes
# without a word from the user.
if grep -q "Start FullScreen?" "$artifacts/program.log"; then
    fail "the start-up question went to standard error: $(grep "Start FullScreen?" "$artifacts/program.log")"
fi
echo "passed wayland"
