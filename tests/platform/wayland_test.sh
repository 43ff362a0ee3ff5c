#!/usr/bin/env bash
# The program where only Wayland is: weston on the X display of DISPLAY (its
# x11 backend, so that keys can be typed into it), and the program started
# with no DISPLAY, only WAYLAND_DISPLAY, twice. The question is a box there.
# Yes at it gives a window that covers weston's output (its panel included),
# F1 twice rebuilds it framed and fullscreen again, and Escape ends the
# program with 0. No gives a framed window: its title bar lies below weston's
# panel, with a close button on it, and the first line of the text display
# below the title bar. Screenshots stay in ARTIFACTS.
#
# The framed window's close button is clicked, and the program ends with 0.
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
# weston's x11 backend takes the place of its pointer from X only when the X
# pointer enters weston's window, and after that moves it by the difference
# between X's positions. When the window maps under the X pointer, X sends
# that enter at once, and weston may take it before the first repaint of
# its output, while the output's mapping of X's coordinates is not yet set:
# the place comes out NaN, weston's pointer goes to the output's top-left
# corner, and every motion after it moves it by NaN, that is not at all. A
# click then lands on the panel and the program's window gets no pointer
# enter, until the X pointer enters weston's window again. So the pointer
# leaves weston's window for a point of the screen outside it and enters
# it again at X Y: that enter puts weston's pointer there, whatever came
# before. X sends the leave, the enter and any later motion or click to
# weston in that order. No button may be held: weston takes no enter then.
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
read -r out_x out_y out_w out_h < <(xwininfo -id "$output" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
outside_x=$((out_x + out_w)) outside_y=$((out_y + out_h))
[ "$outside_x" -lt "$screen_w" ] && [ "$outside_y" -lt "$screen_h" ] ||
    fail "weston's window ${out_w}x${out_h}+$out_x+$out_y leaves no point of the ${screen_w}x$screen_h screen outside it"
pointer_to() {
    xdotool mousemove "$outside_x" "$outside_y" mousemove --window "$output" "$1" "$2"
}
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
    xdotool windowraise "$output" windowfocus "$output" 2>/dev/null
    for _ in $(seq 1 100); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((output))" ] && break
        sleep 0.05
    done
    pointer_to 512 384
    # The program reads its keys once a frame, and a key let go before a
    # frame saw it is lost: the key is held until the output shows that
    # something took it (the box goes, the window is rebuilt or closes).
    shot 00-before-key
    local before
    before=$(mean 00-before-key)
    xdotool keydown "$1"
    for _ in $(seq 1 30); do
        shot 00-key
        [ "$(mean 00-key)" != "$before" ] && break
        sleep 0.1
    done
    xdotool keyup "$1"
}

start_program() {
    env -u DISPLAY WAYLAND_DISPLAY=orvanth-wayland XDG_RUNTIME_DIR=$runtime "$program" \
        >"$artifacts/program-$1.log" 2>&1 &
    program_pid=$!
}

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

# The frame, read down the column x=50, which the scene leaves black at its
# left edge: the client area starts at the first black pixel, and the title
# bar is the run of one other colour just above it. Sets title_top and
# client_top; false when there is no title bar of at least 16 rows there, or
# when it starts at the output's top (no panel above it, or under it).
find_frame() {
    local rows
    rows=$(/usr/bin/convert "$artifacts/$1.png" -crop 1x768+50+0 +repage -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\):.*\(#[0-9A-F]\{6\}\).*/\1 \2/p')
    read -r title_top client_top < <(awk '
        $2 == "#000000" && top == "" { top = $1; print start, top; exit }
        $2 != colour { colour = $2; start = $1 }' <<<"$rows")
    [ -n "${client_top:-}" ] && [ "$title_top" -gt 0 ] && [ $((client_top - title_top)) -ge 16 ]
}
# The text display's first line is whole inside the client area: the top of
# the text at the right of the display (past the floor grid's right edge, as
# seen in every layout here) lies some rows below the client area's top.
text_below_frame() {
    local box
    box=$(/usr/bin/convert "$artifacts/$1.png" -crop "120x200+890+$client_top" +repage \
        -colorspace Gray -threshold 50% -format '%@' info: 2>/dev/null)
    text_top=${box##*+}
    [ "${box%%x*}" -gt 0 ] && [ "$text_top" -ge 6 ]
}
framed() { uncovered "$1" && find_frame "$1" && text_below_frame "$1"; }

# answer KEY NAME TEST: presses KEY at the question until the shot NAME
# passes TEST.
answer() {
    wait_for 30 01-question-$1 box_shown || fail "no start-up question came"
    # The box may be drawn before weston gives it the keyboard: the key again
    # until it answers (one that reaches the program's window does nothing there).
    for try in $(seq 1 10); do
        # From the second try on, a click on the box's text gives it the keyboard.
        [ "$try" -gt 1 ] && pointer_to 512 505 && xdotool click 1
        press "$1"
        wait_for 3 "$2" "$3" && return 0
    done
    return 1
}
# Waits up to 10 s for the program to end; fails unless it ended with 0.
expect_exit_0() {
    for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end $1"
    wait "$program_pid"
    local rc=$?
    program_pid=
    [ "$rc" -eq 0 ] || fail "the program ended with $rc $1, expected 0 ($(tail -n 3 "$artifacts/program-$2.log"))"
}

# What find_frame and text_below_frame saw last.
frame_seen() { echo "title bar ${title_top:-none} to ${client_top:-none}, text ${text_top:-none} below it"; }
# f1_twice SHOT1 TEST1 SHOT2 TEST2: F1 rebuilds the window into what TEST1
# expects (covered: fullscreen; framed), and F1 again into what TEST2 expects.
f1_twice() {
    press F1
    wait_for 30 "$1" "$2" || fail "F1 gave no $2 window, or the program ended ($(frame_seen))"
    press F1
    wait_for 30 "$3" "$4" || fail "F1 again gave no $4 window, or the program ended ($(frame_seen))"
}

start_program y
answer y 02-fullscreen covered ||
    fail "the window does not cover weston's panel (brightness below $dark expected, then $(panel_brightness 02-fullscreen))"
f1_twice 03-framed framed 04-fullscreen-again covered
press Escape
expect_exit_0 "at Escape" y
# The question was a box on the Wayland desktop: had the program taken it for
# no display at all, the question would be on standard error and answered Yes
# without a word from the user.
if grep -q "Start FullScreen?" "$artifacts/program-y.log"; then
    fail "the start-up question went to standard error: $(grep "Start FullScreen?" "$artifacts/program-y.log")"
fi

start_program n
answer n 05-windowed framed || fail "no framed window below weston's panel after No ($(frame_seen))"
# The close button is the rightmost light mark on the title bar's middle row.
middle=$(((title_top + client_top) / 2))
close_x=$(/usr/bin/convert "$artifacts/05-windowed.png" -crop "200x1+824+$middle" +repage \
    -colorspace Gray -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),0: (\([0-9]*\).*/\1 \2/p' | awk '$2 > 128 { x = 824 + $1 } END { print x }')
[ -n "$close_x" ] || fail "no close button on the title bar's row $middle"
# The frame acts on a press for the part of it the pointer last moved over:
# the pointer enters on the title bar beside the button and moves onto it.
xdotool windowraise "$output"
pointer_to $((close_x - 40)) "$middle"
xdotool mousemove --window "$output" "$close_x" "$middle" click 1
expect_exit_0 "after a click on the close button at $close_x,$middle" n
echo "passed wayland"
