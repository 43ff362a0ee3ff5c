#!/usr/bin/env python3
"""End-to-end tests of the real program on an X display, driven as a user would:
one table of scenarios for both builds, run by a launcher.

    e2e.py SCENARIO ARTIFACTS native PROGRAM SEND_CLOSE
    e2e.py SCENARIO ARTIFACTS managed PROGRAM SEND_CLOSE   under a window manager
    e2e.py SCENARIO ARTIFACTS wine ORVANTH_EXE WINDOW_PROBE_EXE TEMPLATE_PREFIX
    e2e.py SCENARIO ARTIFACTS browser PAGE_DIR
    e2e.py --list [browser]        the scenarios, each with the screen it needs
                                   and the window managers it runs under

The program is started, its start-up question answered with the keyboard, keys
are typed with xdotool, and what the user sees is judged from screenshots of
the root window. A scenario runs the same steps and checks under either
launcher; where Win32 can be asked (under Wine, through window_probe.exe) it
also checks what only the platform knows: styles, display mode, the boxes'
texts. Screenshots and the program's output stay in ARTIFACTS/SCENARIO.

Regions are in the coordinates of the program's 1024 x 768 view (see
drive.py). A windowed client area lies inside the window's frame and reaches
past the edge of a 1024 x 768 screen, so the windowed scenarios run on a
1280 x 1024 screen, where all of it is seen; the fullscreen ones need the
1024 x 768 mode, which a 1280 x 1024 screen refuses.
"""
import os
import re
import signal
import sys
import time

# The helpers are imported from the source tree, which must stay free of
# compiled files.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import (HUD_RED, HUD_WHITE, VIEW_HEIGHT, VIEW_WIDTH, Browser, Failure,  # noqa: E402
                   Managed, Native, Session, Wine, check, find_window, mouse_button, mouse_move,
                   named_top_windows, run, screen_size, shown, wait_until, window_gone)

# Where the scene lands on the view with the program's projection (45 degrees,
# camera 50 units back): the floor grid covers x 141..883 and y 13..755, the
# ball starts near pixel (133, 384), and the text display ends at x ~1006
# between y ~15 and ~160. The text rectangles lie right of the grid, so that
# only text is counted there; its white rows 1-3 are drive.HUD_WHITE, which
# tells that frames are drawn.
SCENE = (0, 200, 1024, 568)
HUD_STEADY = (886, 0, 138, 46)     # rows 1-2: their texts stay while paused
HUD_GREEN = (886, 141, 138, 22)    # row 10
HUD_MATERIAL = (956, 104, 68, 22)  # row 8, the material name
BELOW_HUD = (886, 170, 138, 598)
# The part of the scene that stays on a 1024 x 768 screen with a windowed
# client inside a frame at (0, 0): where the edited ball is sought across the
# toggle.
TOGGLE_SCENE = (0, 200, 1000, 500)

# The least of each colour a drawn text display shows in its rows (HUD_WHITE,
# HUD_RED, HUD_GREEN); a framed window that does not fit the view shows
# only its lower rows, so the white rows are not counted there.
HUD_LEAST = {"white": 300, "red": 500, "green": 100}
# Where the white rows' pixels centre in the view: a picture drawn for
# another size than the client area has shows them elsewhere, or cut off.
HUD_WHITE_ROW = 38.9
HUD_WHITE_SHIFT = 3

START_QUESTION = ("Start FullScreen?", "Would_You_Like_To_Run_In_Fullscreen_Mode?", "&Yes|&No")
MODE_REFUSED = ("Error", "Mode_Switch_Failed.\\nRunning_In_Windowed_Mode.", None)


# ------------------------------------------------------------- checks
def expect_box(s, box):
    """Waits for a message box before the program's window exists; under Wine
    its text, buttons and icon are read back from Win32."""
    caption, text, buttons = box
    find_window(caption, 30)
    check(shown("Orvanth") is None, f'the window is shown before "{caption}" is answered')
    if not s.launcher.asks_platform:
        return
    facts = s.launcher.box_facts(caption)
    check(facts is not None, f'Win32 knows no box "{caption}"')
    check(facts["text"] == text, f'"{caption}" says {facts["text"]}')
    if buttons is None:
        check(facts["buttons"] == "1", f'"{caption}" has {facts["buttons"]} buttons, expected 1')
    else:
        check(facts["names"] == buttons, f'"{caption}" has the buttons {facts["names"]}')
    check(facts["icons"] == "1", f'"{caption}" shows {facts["icons"]} icons, expected 1')
    check(s.launcher.window_facts() is None, f'the window exists before "{caption}" is answered')


def start(s, answer):
    """Answers the start-up question and returns the window once it draws."""
    expect_box(s, START_QUESTION)
    s.answer(START_QUESTION[0], answer)
    win = find_window("Orvanth", 30)
    s.wait_for_frames(win)
    return win


def expect_framed(s, win, screen_mode):
    check(not s.launcher.fullscreen(win), "the window went fullscreen")
    if s.launcher.asks_platform:
        facts = s.launcher.window_facts()
        check((facts["popup"], facts["caption"], facts["topmost"]) == ("0", "1", "0"),
              f"the window is not a framed, normal one: {facts}")
        check(facts["mode"] == screen_mode, f"the display mode changed to {facts['mode']}")


def expect_windowed_client(s, win):
    ox, oy, _, _ = s.launcher.outer_rect(win)
    x, y, w, h = s.client(win)
    check((ox, oy, w, h) == (0, 0, 1024, 768),
          f"windowed client area is {w}x{h} at ({x}, {y}) in a frame at ({ox}, {oy}), "
          "expected 1024x768 in a frame at (0, 0)")


def expect_fullscreen(s, win):
    x, y, w, h = s.client(win)
    check((x, y, w, h) == (0, 0, 1024, 768), f"fullscreen window is {w}x{h} at ({x}, {y})")
    check(s.launcher.fullscreen(win), "the window is not fullscreen")
    if s.launcher.asks_platform:
        facts = s.launcher.window_facts()
        check(facts["outer"] == "0,0,1024,768", f"the fullscreen window has a frame: {facts}")
        check(facts["mode"] == "1024x768x32", f"display mode {facts['mode']}, expected 1024x768x32")


def expect_hud(shot, whole=True):
    """The text display's rows in their colours: white rows 1-3, red 4-9, green 10."""
    rows = [("red", HUD_RED), ("green", HUD_GREEN)]
    if whole:
        rows.insert(0, ("white", HUD_WHITE))
    for kind, rect in rows:
        n, centre = shot.select(rect, kind)
        check(n >= HUD_LEAST[kind], f"text display {kind} rows: {n} {kind} pixels, "
              f"expected at least {HUD_LEAST[kind]}")
        if kind == "white":
            check(abs(centre[1] - HUD_WHITE_ROW) <= HUD_WHITE_SHIFT,
                  f"the text display's white rows centre at y {centre[1]:.1f}, expected "
                  f"{HUD_WHITE_ROW}: the picture does not fit the client area")


def toggled(s, old):
    """Presses F1 and returns the rebuilt window once the old one has gone and
    the new one draws."""
    s.press(old, "F1", lambda: wait_until("the old window to go", lambda: window_gone(old), 30))
    new = find_window("Orvanth", 30, exclude=(old,))
    s.wait_for_frames(new)
    return new


def yellow(rect, test, what):
    """A test of a shot: the yellow pixels in rect, their count and centroid,
    pass test(count, centroid)."""
    def passes(shot):
        n, centre = shot.select(rect, "yellow")
        check(test(n, centre), f"{what}: {n} yellow pixels centred at {centre}")
    return passes


def red(rect, test, what):
    def passes(shot):
        n, centre = shot.select(rect, "red")
        check(test(n, centre), f"{what}: {n} red pixels centred at {centre}")
    return passes


def same_as(before, rect, what):
    def passes(shot):
        changed = shot.differing(before, rect)
        check(changed == 0, f"{what}: {changed} pixels differ")
    return passes


def changed_from(before, rect, what, least=0):
    def passes(shot):
        changed = shot.differing(before, rect)
        check(changed > least, f"{what}: {changed} pixels changed")
    return passes


# ------------------------------------------------------------- scenarios
def scenario_windowed(s):
    win = start(s, "No")
    expect_windowed_client(s, win)
    expect_framed(s, win, "1280x1024x32")

    def whole(shot):
        expect_hud(shot)
        # Right of the grid, below the text block, there is nothing to draw.
        n, _ = shot.select(BELOW_HUD, "lit")
        check(n < 20, f"{n} lit pixels right of the grid below the text display")
    s.shoot_until("windowed", win, whole)
    s.quit(win)


def scenario_flight(s):
    win = start(s, "No")
    before = s.settled(win, "paused")
    n0, c0 = before.select(SCENE, "red")
    check(n0 > 0, "no red ball or velocity line in the scene")
    # Frames drawn since, with input taken: the ball stays where it was.
    still = s.settled(win, "still-paused")
    check(still.differing(before, SCENE) == 0, "the ball moved while paused")
    s.press(win, "g", lambda: s.shoot_until("flying", win, red(
        SCENE, lambda n, c: n > 0 and c is not None and c[0] > c0[0] + 20,
        f"after G the ball did not fly right from {c0}")))
    s.quit(win)


def scenario_wireframe(s):
    # The ball is a few pixels wide at its start radius: grow it in the editor
    # until its facets show, then compare the filled and the outlined sphere.
    win = start(s, "No")
    s.press(win, "r", lambda: s.shoot_until(None, win, yellow(
        SCENE, lambda n, _: n > 0, "R did not highlight the ball")))
    # The radius grows in every frame while the key is held.
    s.press(win, "KP_Add", lambda: s.shoot_until(None, win, yellow(
        SCENE, lambda n, _: n > 2000, "the growing ball stays small"), 120))
    # As it is once the key's release has been taken.
    filled = s.settled(win, "filled")
    nf, _ = filled.select(SCENE, "yellow")
    check(nf > 2000, f"the grown ball shows only {nf} yellow pixels")

    def outlined(shot):
        nl, _ = shot.select(SCENE, "yellow")
        check(0 < nl < nf * 0.7, f"F3 did not leave the sphere unfilled: {nf} -> {nl} yellow pixels")
        # The text is drawn in the same polygon mode: its glyphs turn to edges.
        check(shot.differing(filled, HUD_STEADY) > 0,
              "F3 did not change how the text display's glyphs are drawn")
    s.press(win, "F3", lambda: s.shoot_until("wireframe", win, outlined))
    s.press(win, "F3", lambda: s.shoot_until("filled-again", win, same_as(
        filled, (0, 0, VIEW_WIDTH, VIEW_HEIGHT), "a second F3 did not restore the view")))
    s.quit(win)


def scenario_editor(s):
    win = start(s, "No")
    viewing = s.settled(win, "viewing")
    check(viewing.select(SCENE, "yellow")[0] == 0, "yellow in the scene before the editor is on")
    editing = s.press(win, "r", lambda: s.shoot_until("editing", win, yellow(
        SCENE, lambda n, _: n > 0, "R did not highlight the ball in yellow")))
    ny, cy = editing.select(SCENE, "yellow")
    s.press(win, "Right", lambda: s.shoot_until(None, win, yellow(
        SCENE, lambda n, c: n > 0 and c[0] > cy[0] + 5,
        f"Right arrow did not move the ball from {cy}")))
    moved = s.settled(win, "moved-right")
    ny2, cy2 = moved.select(SCENE, "yellow")
    check(ny2 > 0 and cy2[0] > cy[0] + 5, f"Right arrow did not move the ball: {cy} -> {cy2}")
    s.press(win, "KP_Add", lambda: s.shoot_until(None, win, yellow(
        SCENE, lambda n, _: n > ny2 * 2, f"numpad plus did not grow the ball from {ny2} pixels")))
    bigger = s.settled(win, "bigger")
    name_before = bigger.select(HUD_MATERIAL, "red")[0]
    s.press(win, "KP_Multiply", lambda: s.shoot_until("next-material", win, red(
        HUD_MATERIAL, lambda n, _: n != name_before,
        "numpad multiply did not change the material name")))

    def on_velocity_line(shot):
        n_line, _ = shot.select(SCENE, "yellow")
        n_red, _ = shot.select(SCENE, "red")
        check(n_line > 0 and n_red > 0, "A did not move the highlight to the velocity line")
    s.press(win, "a", lambda: s.shoot_until("edit-velocity", win, on_velocity_line))
    s.quit(win)


def scenario_close_button(s):
    win = start(s, "No")
    s.launcher.close_from_title_bar(win)
    rc = s.wait_exit()
    check(rc == 0, f"closing from the title bar ended with exit code {rc}, expected 0")


def scenario_toggle(s):
    # The framed window's client does not fit this screen (Windows may shrink
    # it to fit): regions follow the client wherever it is.
    win = start(s, "No")
    expect_framed(s, win, "1024x768x32")
    editing = s.press(win, "r", lambda: s.shoot_until(None, win, yellow(
        TOGGLE_SCENE, lambda n, _: n > 0, "R did not highlight the ball")))
    _, c0 = editing.select(TOGGLE_SCENE, "yellow")
    s.press(win, "Right", lambda: s.shoot_until(None, win, yellow(
        TOGGLE_SCENE, lambda n, c: n > 0 and c[0] > c0[0] + 5,
        f"Right arrow did not move the ball from {c0}")))
    before = s.settled(win, "before-toggle")
    nb, cb = before.select(TOGGLE_SCENE, "yellow")
    check(nb > 0, "the editor highlight is missing before the toggle")
    full = toggled(s, win)
    expect_fullscreen(s, full)
    s.shoot_until("after-toggle", full, yellow(
        TOGGLE_SCENE, lambda n, c: n > 0 and abs(c[0] - cb[0]) < 2 and abs(c[1] - cb[1]) < 2,
        f"the ball did not keep its place {cb} across the toggle"))

    # Out of the editor, the ball flown for a while and paused: two rebuilds
    # later the view must be the same to the pixel, ball, time and settings.
    s.press(full, "r", lambda: s.shoot_until(None, full, yellow(
        SCENE, lambda n, _: n == 0, "a second R did not end the editor")))
    still = s.settled(full, "edited")

    def flying(shot):
        check(shot.differing(still, SCENE) > 0, "G did not move the ball")
        check(shot.differing(still, HUD_STEADY) > 0, "G did not run the simulated time")
    s.press(full, "g", lambda: s.shoot_until(None, full, flying))
    # Held until a frame has shown later keys: the one that took it paused.
    flown = s.press(full, "g", lambda: s.settled(full, "flown"))
    flying(flown)
    framed = toggled(s, full)
    expect_framed(s, framed, "1024x768x32")
    again = toggled(s, framed)
    expect_fullscreen(s, again)
    s.shoot_until("after-two-more", again, same_as(
        flown, (0, 0, VIEW_WIDTH, VIEW_HEIGHT),
        "two rebuilds later the view differs: ball, time or settings lost"))
    s.quit(again)


def scenario_fullscreen_start(s):
    win = start(s, "Yes")
    expect_fullscreen(s, win)
    s.shoot_until("fullscreen", win, expect_hud)
    s.quit(win)


def scenario_refused_mode(s):
    # On a 1280 x 1024 screen the 1024 x 768 mode does not exist.
    expect_box(s, START_QUESTION)
    s.answer(START_QUESTION[0], "Yes")
    expect_box(s, MODE_REFUSED)
    s.screenshot("mode-switch-failed")
    s.answer("Error", "OK")
    win = find_window("Orvanth", 30)
    s.wait_for_frames(win)
    expect_framed(s, win, "1280x1024x32")
    # Made as a windowed start makes it: the client area asked for.
    expect_windowed_client(s, win)
    s.shoot_until("refused", win, lambda shot: expect_hud(shot, whole=False))

    # F1 now asks for a window: it is rebuilt windowed, with no mode switch.
    windowed = toggled(s, win)
    check(shown("Error") is None, "a mode switch was tried for a windowed request")
    expect_windowed_client(s, windowed)
    expect_framed(s, windowed, "1280x1024x32")
    # F1 again asks for fullscreen anew, and it is refused again.
    s.press(windowed, "F1", lambda: find_window(MODE_REFUSED[0], 30))
    expect_box(s, MODE_REFUSED)
    s.answer("Error", "OK")
    last = find_window("Orvanth", 30, exclude=(windowed,))
    s.wait_for_frames(last)
    expect_framed(s, last, "1280x1024x32")
    expect_windowed_client(s, last)
    s.quit(last)


# ------------------------------------------- under a window manager
# The program as users run it, under a window manager on a 1024 x 768 screen
# (the managed launcher). The manager's frame is the frame, and the window stays on
# the screen with it.
def work_area():
    """The manager's work area on the first desktop, the screen when it names none."""
    values = re.findall(r"\d+", run("xprop", "-root", "_NET_WORKAREA", check_rc=False))
    if len(values) >= 4:
        return tuple(int(v) for v in values[:4])
    return (0, 0, *(int(v) for v in screen_size().split("x")))


def expect_on_screen(s, win):
    outer = s.launcher.outer_rect(win)
    x, y, w, h = s.client(win)
    area = work_area()
    check(outer == area,
          f"the framed window is {outer} with its frame, {w}x{h} at ({x}, {y}) inside; "
          f"expected the whole work area {area}, frame included")


def scenario_managed_windowed(s):
    """The start-up question answered with n, the window on the screen with its
    frame, and closed with the manager's close button."""
    expect_box(s, START_QUESTION)
    s.screenshot("start-question")
    s.answer(START_QUESTION[0], "No")
    win = find_window("Orvanth", 30)
    s.wait_for_frames(win)
    expect_framed(s, win, None)
    expect_on_screen(s, win)
    # The client is smaller than asked for, and the picture is fitted to it:
    # the whole text display is inside.
    s.shoot_until("windowed", win, expect_hud)
    s.launcher.close_from_title_bar(win)
    rc = s.wait_exit()
    check(rc == 0, f"the manager's close button ended the program with {rc}, expected 0")
    check(shown("Orvanth") is None, 'a window "Orvanth" is left after the close')


def scenario_managed_toggle(s):
    """The start-up question answered with y, then F1 to a framed window and
    back, each time covering the screen or on it with its frame."""
    win = start(s, "Yes")
    expect_fullscreen(s, win)
    s.shoot_until("fullscreen", win, expect_hud)
    framed = toggled(s, win)
    expect_framed(s, framed, None)
    expect_on_screen(s, framed)
    s.shoot_until("framed", framed, expect_hud)
    again = toggled(s, framed)
    expect_fullscreen(s, again)
    s.shoot_until("fullscreen-again", again, expect_hud)
    s.quit(again)


def cpu_seconds(pid):
    """The processor time a process has used so far, user and system."""
    with open(f"/proc/{pid}/stat") as stat:
        # The name in parentheses may hold spaces: the fields follow its end.
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def net_wm_state(xid):
    return run("xprop", "-id", xid, "_NET_WM_STATE", check_rc=False)


def scenario_managed_minimised_idle(s):
    """A window the manager maximised (xfwm4 does so with a window as large as
    its work area), minimised for a while: it draws nothing meanwhile, and
    draws again once restored."""
    win = start(s, "No")
    state = net_wm_state(win)
    check("_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state,
          f"the manager did not maximise the window: {state.strip()}")
    run("xdotool", "windowminimize", win)
    wait_until("the window to be minimised",
               lambda: "Iconic" in run("xprop", "-id", win, "WM_STATE", check_rc=False))
    before = cpu_seconds(s.process.pid)
    # As long as a user leaves it in the task bar for a moment: this is the
    # span observed, not a wait for anything. The verdict is the processor
    # time used, which drawing frames would run far past.
    time.sleep(4)
    used = cpu_seconds(s.process.pid) - before
    check(used < 0.4, f"minimised for 4 s, the program used {used:.2f} s of processor time")
    run("xdotool", "windowactivate", win)
    wait_until("the window to be restored", lambda: "_NET_WM_STATE_HIDDEN" not in net_wm_state(win))
    s.wait_for_frames(win)
    s.shoot_until("restored", win, expect_hud)
    s.quit(win)


def scenario_managed_drag(s):
    """A drag that starts in the scene and passes over the title bar with the
    button held turns the scene and leaves the window where it is: the drag
    is the program's until the button is let go. The title bar still moves
    the window after it."""
    win = start(s, "No")
    # Once the view is fitted to the size the manager gave.
    before = s.shoot_until("before-drag", win, expect_hud)
    place = s.launcher.outer_rect(win)
    x, y, w, _ = s.client(win)
    _, top, _, _ = s.launcher.frame(win)
    title = (x + w // 2, y - top // 2)
    path = [(x + w // 2, y + 400 - 50 * i) for i in range(8)] + [title, (x + w // 2 + 100, y + 200)]
    # Over the title bar the program hears nothing of the pointer.
    s.drag(win, path, SCENE, passing=(title,))
    turned = s.settled(win, "turned")
    check(s.launcher.outer_rect(win) == place,
          f"the drag moved the window from {place} to {s.launcher.outer_rect(win)}")
    changed = turned.differing(before, SCENE)
    check(changed > 1000, f"the drag turned nothing: {changed} pixels of the scene changed")
    mouse_button(title, 1, True)
    try:
        for step in range(1, 5):
            mouse_move((title[0] - 40 * step, title[1] + 30 * step))
        wait_until("the title bar to move the window", lambda: s.launcher.outer_rect(win) != place)
    finally:
        mouse_button(title, 1, False)
    s.quit(win)


def scenario_managed_signals(s):
    """SIGTERM, as a session's end sends it, closes the program as its close
    button does: from the fullscreen window, display mode and all."""
    win = start(s, "Yes")
    expect_fullscreen(s, win)
    os.kill(s.process.pid, signal.SIGTERM)
    rc = s.wait_exit()
    check(rc == 0, f"SIGTERM ended the program with {rc}, expected 0")
    check(shown("Orvanth") is None, 'a window "Orvanth" is left after SIGTERM')


def scenario_managed_signal_at_question(s):
    """SIGINT, as Ctrl+C in a terminal sends it, while the start-up question is
    open: the box goes, and the program ends with 0."""
    expect_box(s, START_QUESTION)
    os.kill(s.process.pid, signal.SIGINT)
    rc = s.wait_exit()
    check(rc == 0, f"SIGINT ended the program with {rc}, expected 0")
    check(shown(START_QUESTION[0]) is None, "the start-up question is left on the screen")
    check(shown("Orvanth") is None, 'a window "Orvanth" is left after SIGINT')


def scenario_drag(s):
    # A left drag turns the scene under the mouse; the right button puts it
    # back as it was. The text display does not turn.
    win = start(s, "No")
    before = s.settled(win, "before-drag")
    x, y, _, _ = s.client(win)
    s.drag(win, [(x + 512, y + 300 + 50 * i) for i in range(5)], SCENE)
    turned = s.settled(win, "turned")
    changed = turned.differing(before, SCENE)
    check(changed > 1000, f"the drag turned nothing: {changed} pixels of the scene changed")
    check(turned.differing(before, HUD_STEADY) == 0, "the drag moved the text display")
    s.click_right(win, (x + 512, y + 384), same_as(
        before, (0, 0, VIEW_WIDTH, VIEW_HEIGHT), "the right button did not reset the view"))
    s.quit(win)


# Every scenario runs on the screen it needs; those that need a window manager
# name the managers they run under (each with the managed launcher), the
# others run under every build's launcher.
SCENARIOS = {
    "windowed": (scenario_windowed, "1280x1024"),
    "flight": (scenario_flight, "1280x1024"),
    "wireframe": (scenario_wireframe, "1280x1024"),
    "editor": (scenario_editor, "1280x1024"),
    "close_button": (scenario_close_button, "1280x1024"),
    "toggle": (scenario_toggle, "1024x768"),
    "fullscreen_start": (scenario_fullscreen_start, "1024x768"),
    "refused_mode": (scenario_refused_mode, "1280x1024"),
    "managed_windowed": (scenario_managed_windowed, "1024x768", "openbox", "icewm", "xfwm4",
                         "fluxbox"),
    "managed_toggle": (scenario_managed_toggle, "1024x768", "openbox", "icewm", "xfwm4",
                       "fluxbox"),
    "managed_drag": (scenario_managed_drag, "1024x768", "openbox", "fluxbox"),
    "managed_signals": (scenario_managed_signals, "1024x768", "openbox"),
    "managed_signal_at_question": (scenario_managed_signal_at_question, "1024x768", "openbox"),
    "managed_minimised_idle": (scenario_managed_minimised_idle, "1024x768", "xfwm4"),
}
# Scenarios that only the browser launcher drives so far: it alone moves
# the mouse.
BROWSER_SCENARIOS = {
    "drag": (scenario_drag, "1280x1024"),
}
# Each launcher and the number of arguments it takes.
LAUNCHERS = {"native": (Native, 2), "wine": (Wine, 3), "managed": (Managed, 2),
             "browser": (Browser, 1)}


def usage():
    print(__doc__, file=sys.stderr)
    return 2


def main(argv):
    if argv[:1] == ["--list"] and argv[1:] in ([], ["browser"]):
        if argv[1:]:
            # A browser has no window manager to run under.
            table = {name: row for name, row in SCENARIOS.items() if len(row) == 2}
            table.update(BROWSER_SCENARIOS)
        else:
            table = SCENARIOS
        for name, (_, screen, *manager) in table.items():
            print(name, screen, *manager)
        return 0
    if len(argv) < 3 or argv[2] not in LAUNCHERS:
        return usage()
    name, artifacts, kind, args = argv[0], argv[1], argv[2], argv[3:]
    table = {**SCENARIOS, **BROWSER_SCENARIOS} if kind == "browser" else SCENARIOS
    factory, count = LAUNCHERS[kind]
    if name not in table or len(args) != count:
        return usage()
    scenario, screen, *manager = table[name]
    if bool(manager) != (kind == "managed"):
        print(f"FAILED {name}: this scenario runs "
              f"{'only' if manager else 'not'} under the managed launcher")
        return 1
    launcher = factory(*args)
    # The browser's window is the screen: it is made as large as asked.
    if hasattr(launcher, "use_screen"):
        launcher.use_screen(screen)
    artifacts = os.path.join(artifacts, name)
    # Everything is measured against the screen, and nothing else may type
    # into it or take its focus meanwhile.
    if screen_size() != screen:
        print(f"FAILED {name}: the display is {screen_size()}, this scenario needs {screen}")
        return 1
    try:
        wait_until("an empty display", lambda: not named_top_windows(), 15)
    except Failure:
        print(f"FAILED {name}: the display already shows {named_top_windows()}")
        return 1
    try:
        session = Session(launcher, artifacts)
    except Failure as failure:
        print(f"FAILED {name} ({kind}): {failure}")
        return 1
    status = 0
    try:
        scenario(session)
    except Failure as failure:
        print(f"FAILED {name} ({kind}): {failure}")
        session.screenshot("at-failure")
        status = 1
    finally:
        output = session.close()
        if output:
            print("program output:", output)
    if status == 0:
        print(f"passed {name} ({kind})")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
