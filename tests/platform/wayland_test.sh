#!/usr/bin/env bash
# The program where only Wayland is: weston on the X display of DISPLAY (its
# x11 backend, so that keys can be typed into it), and the program started
# with no DISPLAY, only WAYLAND_DISPLAY. Yes at the question gives a window
# that covers weston's output (its panel included), F1 twice rebuilds it
# framed and fullscreen again without SDL's libdecor crash, and Escape ends
# the program with 0. Screenshots stay in ARTIFACTS.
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

XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --width=1024 --height=768 \
    --socket=orvanth-wayland --idle-time=0 >"$artifacts/weston.log" 2>&1 &
weston_pid=$!
output=
for _ in $(seq 1 100); do
    output=$(xwininfo -root -tree 2>/dev/null | awk '/"Weston Compositor/ {print $1; exit}')
    [ -n "$output" ] && [ -S "$runtime/orvanth-wayland" ] && break
    sleep 0.1
done
[ -n "$output" ] || fail "weston did not start"
# Its panel takes a moment to be drawn.
sleep 1.5

shot() { import -window "$output" "$artifacts/$1.png"; }
# The mean brightness of the output's top rows, where weston's panel is
# unless a fullscreen window covers it; 0..65535.
panel_brightness() {
    /usr/bin/convert "$artifacts/$1.png" -crop 1024x12+0+0 -colorspace Gray -format '%[fx:int(mean*65535)]' info:
}
press() {
    xdotool mousemove --window "$output" 512 384
    xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"
}

shot 00-desktop
desktop=$(panel_brightness 00-desktop)

env -u DISPLAY WAYLAND_DISPLAY=orvanth-wayland XDG_RUNTIME_DIR=$runtime "$program" \
    >"$artifacts/program.log" 2>&1 &
program_pid=$!
sleep 3
shot 01-question
press y
sleep 3
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after Yes"
shot 02-fullscreen
fullscreen=$(panel_brightness 02-fullscreen)
[ "$fullscreen" -lt $((desktop / 2)) ] ||
    fail "the window does not cover weston's panel (brightness $desktop, then $fullscreen)"
press F1
sleep 3
kill -0 "$program_pid" 2>/dev/null || fail "the program ended at the first F1"
shot 03-framed
framed=$(panel_brightness 03-framed)
[ "$framed" -gt $((desktop / 2)) ] || fail "the framed window still covers weston's panel"
press F1
sleep 3
kill -0 "$program_pid" 2>/dev/null || fail "the program ended at the second F1"
shot 04-fullscreen-again
press Escape
for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
wait "$program_pid"
rc=$?
program_pid=
[ "$rc" -eq 0 ] || fail "the program ended with $rc, expected 0 ($(tail -n 3 "$artifacts/program.log"))"
echo "passed wayland"
