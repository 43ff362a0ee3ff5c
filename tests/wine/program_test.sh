#!/usr/bin/env bash
# Drives orvanth.exe under Wine as a user would, on the X display in DISPLAY:
# answers the start-up question with xdotool, presses keys, and checks what
# shows with screenshots (ImageMagick) and with window_probe.exe, which asks
# the platform itself about the program's windows.
#
#   program_test.sh SCENARIO ORVANTH_EXE PROBE_EXE TEMPLATE_PREFIX WORK_DIR
#
# SCENARIO is one of
#   windowed    (1280 x 1024 display) No: a framed window, 1024 x 768 client at
#               the origin, the HUD rows, G moves the ball, F3 wireframe, Escape
#   fullscreen  (1024 x 768 display) Yes: a topmost popup covering the display
#   refused     (1280 x 1024 display) Yes: the mode switch is refused, its box
#               comes first, the window opens framed; F1 twice
#   toggle      (1024 x 768 display) F1 rebuilds the window, the scene carries over
#
# Every scenario runs in its own copy of the template prefix and ends with
# Escape and exit code 0. Every wait is bounded. The screenshots stay in
# WORK_DIR/SCENARIO for a look afterwards.
set -u
[ $# -eq 5 ] || { echo "usage: program_test.sh SCENARIO ORVANTH_EXE PROBE_EXE TEMPLATE_PREFIX WORK_DIR" >&2; exit 2; }
scenario=$1 exe=$2 probe_exe=$3 template=$4 work=$5/$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
: "${DISPLAY:?program_test.sh needs a display}"
export LANG=C LC_ALL=C

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
if [ ! -f "$template/system.reg" ]; then
    echo "FAIL no template prefix in $template" >&2
    exit 1
fi
cp -a "$template" "$prefix"
while IFS= read -r line; do export "${line?}"; done < <("$root/scripts/wine-prefix.sh" --env "$prefix")

program_pid=
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null
    fi
    # Ends whatever is left of this prefix's processes, nothing else.
    timeout 20 wineserver -k >/dev/null 2>&1
    rm -rf "$prefix"
}
trap cleanup EXIT

step() { echo "--- $*"; }
ok() { echo "ok    $*"; }
fail() {
    echo "FAIL  $*"
    [ -f "$work/program.log" ] && sed 's/^/      program: /' "$work/program.log"
    exit 1
}

# wait_for SECONDS COMMAND...: polls COMMAND until it succeeds; 1 on timeout.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

probe() { timeout 30 wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
# field LINE KEY: the value of KEY in a key=value line of the probe.
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

window_line=
have_window() { window_line=$(probe window) && [ -n "$window_line" ]; }
no_window() { ! have_window; }
box_line=
have_box() { box_line=$(probe box "$1") && [ -n "$box_line" ]; }

start_program() {
    step "start orvanth.exe"
    wine "$exe" >"$work/program.log" 2>&1 &
    program_pid=$!
}

# The window that Wine made for the program's window or box with this caption.
x_window() {
    local pattern
    pattern=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$1")
    xdotool search --name "^$pattern\$" 2>/dev/null | head -n 1
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# press CAPTION KEY...: gives the keyboard focus to the X window of CAPTION,
# as a click would, and types the keys. Wine may know a window a moment
# before X shows it, and a hidden window takes no focus: wait for it.
press() {
    local caption=$1 xid
    shift
    wait_for 15 eval 'xid=$(x_window "$caption") && [ -n "$xid" ] && viewable "$xid"' ||
        fail "no X window named \"$caption\" shown to type into"
    xdotool windowfocus "$xid" 2>/dev/null
    sleep 0.3
    xdotool key --delay 80 "$@"
}

# answer CAPTION KEY: answers a message box with KEY; a key that came before
# the box could take it is typed again, up to three times.
answer() {
    local caption=$1 key=$2 attempt
    for attempt in 1 2 3; do
        press "$caption" "$key"
        wait_for 10 eval '! have_box "$caption"' && return 0
        echo "      the box \"$caption\" is still there after $key (attempt $attempt)"
    done
    fail "the box \"$caption\" does not take $key"
}

expect_exit_zero() {
    step "Escape ends the program"
    press Orvanth Escape
    local end=$((SECONDS + 30))
    while kill -0 "$program_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "the program did not end within 30 s of Escape"
        sleep 0.2
    done
    wait "$program_pid"
    local rc=$?
    program_pid=
    [ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
    ok "exit code 0"
    no_window || fail "a window \"Orvanth\" is left after the exit"
    ok "no window left"
}

# ------------------------------------------------------------ screen checks
client_x=0 client_y=0 client_w=0 client_h=0
read_client() {
    local c
    c=$(field "$window_line" client)
    IFS=, read -r client_x client_y client_w client_h <<<"$c"
}

shot() {
    import -window root "$work/$1.png" 2>/dev/null || fail "screenshot $1 failed"
}

# crop SHOT OUT X Y W H: X, Y relative to the client area.
crop() {
    /usr/bin/convert "$work/$1.png" -crop "${5}x${6}+$((client_x + $3))+$((client_y + $4))" \
        +repage "$work/$2.png"
}

# differing SHOT_A SHOT_B X Y W H: the number of pixels in which the region differs.
differing() {
    crop "$1" "$1-region" "$3" "$4" "$5" "$6"
    crop "$2" "$2-region" "$3" "$4" "$5" "$6"
    /usr/bin/compare -metric AE "$work/$1-region.png" "$work/$2-region.png" null: 2>&1 |
        sed 's/[^0-9].*//'
}

# The HUD block: right of the floor grid, above the upper fifth of the view.
hud_x() { echo $((client_w * 87 / 100)); }
hud_w() { echo $((client_w * 985 / 1000 - client_w * 87 / 100)); }
hud_h() { echo $((client_h / 4)); }
# The ball and its velocity line at start and for its first seconds.
ball_region() { echo 0 $((client_h * 30 / 100)) $((client_w * 60 / 100)) $((client_h * 40 / 100)); }

# hud_colours SHOT: "white N Y red N Y green N Y", N the pixel count and Y
# their mean row in the HUD block.
hud_colours() {
    crop "$1" "$1-hud" "$(hud_x)" 0 "$(hud_w)" "$(hud_h)"
    /usr/bin/convert "$work/$1-hud.png" -depth 8 txt:- | awk -F'[,:() ]+' '
        NR > 1 {
            r = $3; g = $4; b = $5
            if (r >= 200 && g >= 200 && b >= 200) { n["white"]++; s["white"] += $2 }
            else if (r >= 200 && g <= 60 && b <= 60) { n["red"]++; s["red"] += $2 }
            else if (g >= 200 && r <= 60 && b <= 60) { n["green"]++; s["green"] += $2 }
        }
        END {
            split("white red green", k, " ")
            for (i = 1; i <= 3; i++)
                printf "%s %d %d ", k[i], n[k[i]], n[k[i]] ? s[k[i]] / n[k[i]] : -1
            print ""
        }'
}

hud_drawn() {
    shot hud-poll
    local c
    c=$(hud_colours hud-poll)
    set -- $c
    [ "$2" -gt 20 ] && [ "$5" -gt 20 ] && [ "$8" -gt 20 ]
}

# Waits for the window and its first frames, then reads its geometry.
wait_for_frames() {
    wait_for 30 have_window || fail "no window \"Orvanth\" within 30 s"
    read_client
    wait_for 30 hud_drawn || fail "no HUD drawn within 30 s"
    sleep 0.5
    have_window || fail "the window went away"
    read_client
}

check_hud() {
    local c
    c=$(hud_colours "$1")
    echo "      HUD block of $1: $c"
    set -- $c
    [ "$2" -gt 100 ] || fail "too few white HUD pixels ($2)"
    [ "$5" -gt 100 ] || fail "too few red HUD pixels ($5)"
    [ "$8" -gt 20 ] || fail "too few green HUD pixels ($8)"
    [ "$3" -lt "$6" ] && [ "$6" -lt "$9" ] || fail "HUD rows not white above red above green"
    ok "HUD in the top right: white, red and green rows in that order"
}

expect_start_question() {
    wait_for 30 have_box "Start FullScreen?" || fail "no \"Start FullScreen?\" box within 30 s"
    echo "      box: $box_line"
    [ "$(field "$box_line" text)" = "Would_You_Like_To_Run_In_Fullscreen_Mode?" ] ||
        fail "start-up question text"
    [ "$(field "$box_line" buttons)" = 2 ] && [ "$(field "$box_line" names)" = "&Yes|&No" ] ||
        fail "start-up question buttons"
    [ "$(field "$box_line" icons)" = 1 ] || fail "start-up question icon"
    no_window || fail "the window exists before the question is answered"
    ok "\"Start FullScreen?\" asks with Yes and No and an icon, before any window"
}

expect_mode_switch_box() {
    wait_for 30 have_box Error || fail "no \"Error\" box within 30 s"
    echo "      box: $box_line"
    [ "$(field "$box_line" text)" = 'Mode_Switch_Failed.\nRunning_In_Windowed_Mode.' ] ||
        fail "mode switch message text"
    [ "$(field "$box_line" buttons)" = 1 ] && [ "$(field "$box_line" icons)" = 1 ] ||
        fail "mode switch message: one button and an icon"
    no_window || fail "the window exists before the mode switch message is dismissed"
    ok "\"Mode Switch Failed.\" box shown before the window opens"
}

expect_framed() {
    [ "$(field "$window_line" popup)" = 0 ] && [ "$(field "$window_line" caption)" = 1 ] ||
        fail "window is not framed: $window_line"
    [ "$(field "$window_line" topmost)" = 0 ] || fail "framed window is topmost"
}

# -------------------------------------------------------------- scenarios
scenario_windowed() {
    start_program
    expect_start_question
    answer "Start FullScreen?" n
    wait_for_frames
    echo "      window: $window_line"
    expect_framed
    [ "$(field "$window_line" outer | cut -d, -f1-2)" = 0,0 ] || fail "window not at (0, 0)"
    [ "$client_w" = 1024 ] && [ "$client_h" = 768 ] ||
        fail "client area ${client_w} x ${client_h}, expected 1024 x 768"
    [ "$(field "$window_line" mode)" = 1280x1024x32 ] || fail "display mode changed"
    ok "framed window at (0, 0) with a 1024 x 768 client area"

    shot start
    check_hud start
    sleep 0.5
    shot start-again
    [ "$(differing start start-again $(ball_region))" = 0 ] ||
        fail "the ball moves before G (paused at start expected)"
    ok "paused at start: the ball stays"

    step "G starts the ball"
    press Orvanth g
    sleep 1.5
    shot moving
    local moved
    moved=$(differing start-again moving $(ball_region))
    [ "${moved:-0}" -gt 0 ] || fail "the ball region did not change after G"
    ok "G moves the ball ($moved pixels changed)"
    press Orvanth g
    sleep 0.5

    step "F3 switches to wireframe and back"
    shot filled
    press Orvanth F3
    sleep 0.7
    shot wireframe
    local rows_changed
    # Rows 1 and 2 keep their texts while paused; only the way they are drawn changes.
    rows_changed=$(differing filled wireframe "$(hud_x)" 0 "$(hud_w)" $((client_h * 6 / 100)))
    [ "${rows_changed:-0}" -gt 0 ] || fail "F3 did not change how the HUD glyphs are drawn"
    press Orvanth F3
    sleep 0.7
    shot filled-again
    [ "$(differing filled filled-again 0 0 "$client_w" "$client_h")" = 0 ] ||
        fail "the view after F3 twice differs from before"
    ok "F3 draws the glyphs as edges ($rows_changed pixels); F3 again restores the view exactly"

    expect_exit_zero
}

scenario_fullscreen() {
    start_program
    expect_start_question
    answer "Start FullScreen?" y
    wait_for_frames
    echo "      window: $window_line"
    [ "$(field "$window_line" popup)" = 1 ] && [ "$(field "$window_line" caption)" = 0 ] ||
        fail "fullscreen window has a frame"
    [ "$(field "$window_line" topmost)" = 1 ] || fail "fullscreen window is not topmost"
    [ "$(field "$window_line" outer)" = 0,0,1024,768 ] &&
        [ "$(field "$window_line" client)" = 0,0,1024,768 ] || fail "fullscreen window does not cover the display"
    [ "$(field "$window_line" mode)" = 1024x768x32 ] || fail "display mode is not 1024 x 768 x 32"
    ok "topmost popup covering the 1024 x 768 x 32 display"
    shot fullscreen
    check_hud fullscreen
    expect_exit_zero
}

scenario_refused() {
    start_program
    expect_start_question
    answer "Start FullScreen?" y
    expect_mode_switch_box
    answer Error Return
    wait_for_frames
    echo "      window: $window_line"
    expect_framed
    [ "$(field "$window_line" outer)" = 0,0,1024,768 ] ||
        fail "refused-mode window's outer size is not 1024 x 768 at (0, 0)"
    [ "$client_w" -lt 1024 ] && [ "$client_h" -lt 768 ] || fail "client area not inside the frame"
    [ "$(field "$window_line" mode)" = 1280x1024x32 ] || fail "display mode changed"
    ok "framed window, outer 1024 x 768, client ${client_w} x ${client_h}"
    shot refused
    check_hud refused

    step "first F1: the request flips to windowed"
    local before
    before=$(field "$window_line" hwnd)
    press Orvanth F1
    wait_for 30 eval 'have_window && [ "$(field "$window_line" hwnd)" != "$before" ]' ||
        fail "no new window after F1"
    have_box Error && fail "a mode switch was tried for a windowed request"
    wait_for_frames
    echo "      window: $window_line"
    expect_framed
    [ "$client_w" = 1024 ] && [ "$client_h" = 768 ] || fail "windowed client area ${client_w} x ${client_h}"
    ok "rebuilt windowed with a 1024 x 768 client area, no mode switch"

    step "second F1: fullscreen asked for anew, refused again"
    press Orvanth F1
    expect_mode_switch_box
    answer Error Return
    wait_for_frames
    expect_framed
    [ "$(field "$window_line" outer)" = 0,0,1024,768 ] || fail "refused-mode window's outer size"
    ok "refused again, framed again"
    expect_exit_zero
}

scenario_toggle() {
    start_program
    expect_start_question
    answer "Start FullScreen?" y
    wait_for_frames
    [ "$(field "$window_line" popup)" = 1 ] || fail "not fullscreen at start"
    shot start
    press Orvanth g
    sleep 1.5
    press Orvanth g
    sleep 0.5
    shot before-toggle
    local moved
    moved=$(differing start before-toggle $(ball_region))
    [ "${moved:-0}" -gt 0 ] || fail "the ball did not move"
    ok "ball moved and paused"

    local first second
    first=$(field "$window_line" hwnd)
    step "F1: windowed"
    press Orvanth F1
    wait_for 30 eval 'have_window && [ "$(field "$window_line" hwnd)" != "$first" ]' ||
        fail "no new window after F1"
    wait_for_frames
    echo "      window: $window_line"
    expect_framed
    second=$(field "$window_line" hwnd)
    ok "rebuilt as a framed window"
    step "F1: fullscreen again"
    press Orvanth F1
    wait_for 30 eval 'have_window && [ "$(field "$window_line" hwnd)" != "$second" ]' ||
        fail "no new window after the second F1"
    wait_for_frames
    [ "$(field "$window_line" popup)" = 1 ] || fail "not fullscreen after the second F1"
    shot after-toggle
    local changed
    changed=$(differing before-toggle after-toggle 0 0 "$client_w" "$client_h")
    [ "$changed" = 0 ] || fail "the view differs after two rebuilds ($changed pixels): state lost"
    ok "two rebuilds later the view is exactly the same: ball, time and settings kept"
    expect_exit_zero
}

case "$scenario" in
windowed | refused) size=1280x1024 ;;
fullscreen | toggle) size=1024x768 ;;
*) echo "unknown scenario: $scenario" >&2; exit 2 ;;
esac
# Everything below is measured against the display's size.
screen=$(xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ "$screen" = "$size" ] || fail "display $DISPLAY is ${screen:-not there}, this scenario needs $size"
# Nothing else may type into or take the focus of this display meanwhile.
named_windows() { xwininfo -root -children 2>/dev/null | grep -c '^ *0x.*"'; }
wait_for 15 eval '[ "$(named_windows)" -eq 0 ]' ||
    fail "display $DISPLAY already shows $(named_windows) named windows"
"scenario_$scenario"
echo "passed: $scenario"
