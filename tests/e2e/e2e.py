#!/usr/bin/env python3
"""End-to-end tests of the real program on an X display, driven as a user would.

    e2e.py SCENARIO PROGRAM SEND_CLOSE ARTIFACTS_DIR

The program is started, its start-up question answered with the keyboard, keys
are typed with xdotool, and what the user would see is judged from screenshots
of the root window. Every wait has a deadline, so a broken program fails the
scenario instead of hanging it. Screenshots are kept in ARTIFACTS_DIR.

A windowed client area lies inside the window's frame, at (8, 31) on a screen
without window manager, and on a 1024 x 768 screen it reaches past the edge:
the windowed scenarios run on a larger screen, and every region below is taken
relative to the client area's top-left corner as xwininfo reports it.
"""
import os
import re
import signal
import subprocess
import sys
import time

CONVERT = "/usr/bin/convert"
IMPORT = "/usr/bin/import"

# Where the scene lands on a 1024 x 768 view with the program's projection, in
# client coordinates
# (45 degrees, camera 50 units back): the floor grid covers x 141..883 and
# y 13..755, the ball starts near pixel (133, 384), and the HUD block ends at
# x ~1006 between y ~15 and ~160. The HUD rectangles below lie right of the
# grid, so that only text is counted there.
SCENE = (0, 200, 1024, 568)
HUD_WHITE = (886, 8, 138, 58)     # rows 1-3
HUD_RED = (886, 64, 138, 82)      # rows 4-9
HUD_GREEN = (886, 141, 138, 22)   # row 10
HUD_MATERIAL = (956, 104, 68, 22)  # row 8, the material name
BELOW_HUD = (886, 170, 138, 598)
HUD_TEXT = (886, 0, 138, 170)     # all rows
# Where the edited ball is sought across the fullscreen toggle: the part of the
# scene that stays on a 1024 x 768 screen with the windowed client at (8, 31).
TOGGLE_SCENE = (0, 200, 1000, 500)
# The windowed client area, at the asked 1024 x 768 within a frame whose
# top-left corner is at (0, 0).
WINDOWED_CLIENT = (8, 31, 1024, 768)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout=15.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


def run(*args, check_rc=True):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            timeout=30)
    if check_rc and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


# ------------------------------------------------------------------ windows
TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) "(.*)": .* (\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)')


def windows():
    """Every named window below the root: (id, name, width, height, abs_x, abs_y)."""
    out = run("xwininfo", "-root", "-tree", check_rc=False)
    found = []
    for line in out.splitlines():
        m = TREE_LINE.match(line)
        if m:
            wid, name, w, h, _, _, ax, ay = m.groups()
            found.append((wid, name, int(w), int(h), int(ax), int(ay)))
    return found


def viewable(wid):
    out = run("xwininfo", "-id", wid, check_rc=False)
    return "Map State: IsViewable" in out


def find_window(name, timeout=15.0, exclude=()):
    def probe():
        for w in windows():
            if w[1] == name and w[0] not in exclude and viewable(w[0]):
                return w
        return None
    return wait_until(f'a window "{name}"', probe, timeout)


def window_gone(wid):
    return all(w[0] != wid for w in windows()) or not viewable(wid)


def geometry(wid):
    """The client area: (x, y, width, height), x and y on the screen."""
    out = run("xwininfo", "-id", wid)
    def field(label):
        return int(re.search(label + r":\s+(-?\d+)", out).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
            field("Width"), field("Height"))


def client_origin(wid):
    x, y, _, _ = geometry(wid)
    return x, y


def window_state(wid):
    return run("xprop", "-id", wid, "_NET_WM_STATE", check_rc=False)


def focus(wid):
    run("xdotool", "windowfocus", wid, check_rc=False)


def key(wid, *names):
    """Presses each key as a hand does, down for a moment: the program polls its
    keys once per frame, and a press whose down and up both arrive between two
    frames (say while the window is still being set up) is never seen."""
    focus(wid)
    for name in names:
        run("xdotool", "keydown", name)
        time.sleep(0.15)
        run("xdotool", "keyup", name)
        time.sleep(0.05)


def hold(wid, name, seconds):
    focus(wid)
    run("xdotool", "keydown", name)
    time.sleep(seconds)
    run("xdotool", "keyup", name)


# ---------------------------------------------------------------- pictures
class Shot:
    """A screenshot of the root window, read in the coordinates of one client
    area whose top-left corner lies at origin on the screen."""

    def __init__(self, path, origin=(0, 0)):
        self.path = path
        self.origin = origin
        data = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                              check=True, timeout=30).stdout
        # P6 header: magic, width, height, maxval, each separated by white space.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        pos += 1
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos:]

    def select(self, rect, kind):
        """The count and centroid of the pixels of one colour kind in rect, both
        in client coordinates; what lies off the screen is not counted."""
        test = KINDS[kind]
        ox, oy = self.origin
        x0, y0, w, h = rect
        x0 += ox
        y0 += oy
        n = sx = sy = 0
        for y in range(max(0, y0), min(self.height, y0 + h)):
            row = y * self.width
            for x in range(max(0, x0), min(self.width, x0 + w)):
                i = (row + x) * 3
                if test(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]):
                    n += 1
                    sx += x
                    sy += y
        return n, ((sx / n - ox, sy / n - oy) if n else None)


KINDS = {
    "white": lambda r, g, b: r > 200 and g > 200 and b > 200,
    "red": lambda r, g, b: r > 120 and g < 60 and b < 60,
    "yellow": lambda r, g, b: r > 120 and g > 120 and b < 60,
    "green": lambda r, g, b: g > 150 and r < 80 and b < 80,
    "lit": lambda r, g, b: r + g + b > 60,
}


class Session:
    """One run of the program with its screenshots."""

    def __init__(self, program, artifacts, scenario):
        self.artifacts = artifacts
        self.scenario = scenario
        self.shots = 0
        self.probe_path = os.path.join(artifacts, f"{scenario}-probe.png")
        env = dict(os.environ, LANG="C", LC_ALL="C")
        self.log_path = os.path.join(artifacts, f"{scenario}.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen([program], env=env, stdout=self.log, stderr=self.log,
                                        start_new_session=True)

    def screenshot(self, label, wid=None):
        """The whole screen, read relative to the client area of window wid."""
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.scenario}-{self.shots:02d}-{label}.png")
        origin = client_origin(wid) if wid is not None else (0, 0)
        run(IMPORT, "-window", "root", path)
        return Shot(path, origin)

    def wait_for_frames(self, wid, rect=HUD_WHITE, kind="white", least=100):
        """Waits until the program draws: a mapped window may still be busy
        opening, and keys typed then reach it before its first frame."""
        origin = client_origin(wid)
        def drawn():
            run(IMPORT, "-window", "root", self.probe_path)
            return Shot(self.probe_path, origin).select(rect, kind)[0] > least
        wait_until("the first frames", drawn, 20, 0.2)

    def keep_client_picture(self, shot, wid, name):
        """Crops the client area of window wid out of a screenshot, as far as it
        is on the screen, and keeps it as name in the artifacts."""
        x, y, w, h = geometry(wid)
        final = os.path.join(self.artifacts, name)
        run(CONVERT, shot.path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", final)
        os.remove(shot.path)
        return final

    def answer_start_question(self, keyname):
        box = find_window("Start FullScreen?")
        key(box[0], keyname)
        wait_until("the start-up question to close", lambda: window_gone(box[0]), 10)

    def open_windowed(self):
        """Answers the start-up question with No and returns the window once it draws."""
        self.answer_start_question("Escape")
        win = find_window("Orvanth")
        self.wait_for_frames(win[0])
        return win

    def quit(self, win):
        """Ends the program with Escape, as a user does; it must end with 0."""
        key(win[0], "Escape")
        rc = self.wait_exit()
        check(rc == 0, f"Escape ended the program with exit code {rc}, expected 0")

    def wait_exit(self, timeout=15.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(10)


def settle():
    # Frames follow each other without pause; a few hundred milliseconds is
    # many frames even on a software renderer.
    time.sleep(0.6)


# --------------------------------------------------------------- scenarios
def scenario_windowed(s):
    win = s.open_windowed()
    x, y, w, h = geometry(win[0])
    check((x, y, w, h) == WINDOWED_CLIENT,
          f"windowed client area is {w}x{h} at ({x}, {y}), expected 1024x768 at (8, 31), "
          "inside a frame at (0, 0)")
    settle()
    shot = s.screenshot("windowed", win[0])
    for rect, kind, least in ((HUD_WHITE, "white", 300), (HUD_RED, "red", 500),
                              (HUD_GREEN, "green", 100)):
        n, _ = shot.select(rect, kind)
        check(n >= least, f"HUD {kind} rows: {n} {kind} pixels, expected at least {least}")
    # Right of the grid, below the text block, there is nothing to draw.
    n, _ = shot.select(BELOW_HUD, "lit")
    check(n < 20, f"{n} lit pixels right of the grid below the HUD")
    s.quit(win)


def scenario_flight(s):
    win = s.open_windowed()
    settle()
    before = s.screenshot("paused", win[0])
    n0, c0 = before.select(SCENE, "red")
    check(n0 > 0, "no red ball or velocity line in the scene")
    settle()
    still = s.screenshot("still-paused", win[0])
    check(still.select(SCENE, "red") == (n0, c0), "the ball moved while paused")
    key(win[0], "g")
    time.sleep(1.5)
    after = s.screenshot("flying", win[0])
    n1, c1 = after.select(SCENE, "red")
    check(n1 > 0 and c1 is not None, "the ball vanished after G")
    check(c1[0] > c0[0] + 20, f"after G the ball did not fly right: centroid {c0} -> {c1}")
    s.quit(win)


def scenario_wireframe(s):
    # The ball is a few pixels wide at its start radius: grow it in the editor
    # until its facets show, then compare the filled and the outlined sphere.
    win = s.open_windowed()
    key(win[0], "r")
    hold(win[0], "KP_Add", 2.0)
    settle()
    filled = s.screenshot("filled", win[0])
    nf, centre = filled.select(SCENE, "yellow")
    check(nf > 2000, f"the grown ball shows only {nf} yellow pixels")
    key(win[0], "F3")
    settle()
    lines = s.screenshot("wireframe", win[0])
    nl, _ = lines.select(SCENE, "yellow")
    check(0 < nl < nf * 0.7, f"F3 did not leave the sphere unfilled: {nf} -> {nl} yellow pixels")
    key(win[0], "F3")
    settle()
    again = s.screenshot("filled-again", win[0])
    na, _ = again.select(SCENE, "yellow")
    check(abs(na - nf) < nf * 0.05, f"a second F3 did not fill the sphere again: {nf} vs {na}")
    s.quit(win)


def scenario_editor(s):
    win = s.open_windowed()
    settle()
    viewing = s.screenshot("viewing", win[0])
    check(viewing.select(SCENE, "yellow")[0] == 0, "yellow in the scene before the editor is on")
    key(win[0], "r")
    settle()
    editing = s.screenshot("editing", win[0])
    ny, cy = editing.select(SCENE, "yellow")
    check(ny > 0, "R did not highlight the ball in yellow")
    hold(win[0], "Right", 0.5)
    settle()
    moved = s.screenshot("moved-right", win[0])
    ny2, cy2 = moved.select(SCENE, "yellow")
    check(ny2 > 0 and cy2[0] > cy[0] + 5, f"Right arrow did not move the ball: {cy} -> {cy2}")
    hold(win[0], "KP_Add", 0.4)
    settle()
    bigger = s.screenshot("bigger", win[0])
    ny3, _ = bigger.select(SCENE, "yellow")
    check(ny3 > ny2 * 2, f"numpad plus did not grow the ball: {ny2} -> {ny3} yellow pixels")
    name_before = bigger.select(HUD_MATERIAL, "red")[0]
    key(win[0], "KP_Multiply")
    settle()
    material = s.screenshot("next-material", win[0])
    name_after = material.select(HUD_MATERIAL, "red")[0]
    check(name_after != name_before, "numpad multiply did not change the material name")
    key(win[0], "a")
    settle()
    velocity = s.screenshot("edit-velocity", win[0])
    n_line, _ = velocity.select(SCENE, "yellow")
    n_red, _ = velocity.select(SCENE, "red")
    check(n_line > 0 and n_red > 0, "A did not move the highlight to the velocity line")
    s.quit(win)


def scenario_toggle(s):
    win = s.open_windowed()
    key(win[0], "r")
    hold(win[0], "Right", 0.4)
    settle()
    check(geometry(win[0]) == WINDOWED_CLIENT, "the windowed client area is not at (8, 31)")
    before = s.screenshot("before-toggle", win[0])
    nb, cb = before.select(TOGGLE_SCENE, "yellow")
    check(nb > 0, "the editor highlight is missing before the toggle")
    key(win[0], "F1")
    new = find_window("Orvanth", exclude=(win[0],))
    s.wait_for_frames(new[0])
    wait_until("the old window to go", lambda: window_gone(win[0]), 10)
    x, y, w, h = geometry(new[0])
    check((x, y, w, h) == (0, 0, 1024, 768), f"fullscreen window is {w}x{h} at ({x}, {y})")
    check("_NET_WM_STATE_FULLSCREEN" in window_state(new[0]), "the new window is not fullscreen")
    settle()
    after = s.screenshot("after-toggle", new[0])
    na, ca = after.select(TOGGLE_SCENE, "yellow")
    check(na > 0 and abs(ca[0] - cb[0]) < 2 and abs(ca[1] - cb[1]) < 2,
          f"the ball did not keep its place across the toggle: {cb} -> {ca}")
    s.quit(new)


def scenario_fullscreen_start(s):
    s.answer_start_question("Return")
    win = find_window("Orvanth")
    s.wait_for_frames(win[0])
    check(geometry(win[0]) == (0, 0, 1024, 768), "fullscreen window does not cover the screen")
    check("_NET_WM_STATE_FULLSCREEN" in window_state(win[0]), "the window is not fullscreen")
    s.quit(win)


def scenario_refused_mode(s):
    # Run on a 1280 x 1024 screen: the 1024 x 768 mode does not exist there.
    s.answer_start_question("Return")
    box = find_window("Error")
    s.screenshot("mode-switch-failed")
    key(box[0], "Return")
    win = find_window("Orvanth")
    # The viewport keeps 1024 x 768 in the smaller client area, so the top of
    # the HUD lies above it: any of its text right of the grid tells a frame.
    s.wait_for_frames(win[0], HUD_TEXT, "lit", 300)
    check("_NET_WM_STATE_FULLSCREEN" not in window_state(win[0]),
          "the window went fullscreen although the mode was refused")
    # The rectangle was not adjusted: 1024 x 768 is the outer size, and the
    # client area is smaller by the frame and the caption.
    x, y, w, h = geometry(win[0])
    check((x, y, w, h) == (8, 31, 1008, 729),
          f"the framed window's client area is {w}x{h} at ({x}, {y}), expected 1008x729 at (8, 31)")
    s.quit(win)


def scenario_close_button(s, send_close):
    win = s.open_windowed()
    settle()
    run(send_close, win[0])
    rc = s.wait_exit()
    check(rc == 0, f"closing from the title bar ended with exit code {rc}, expected 0")


def scenario_demo(s):
    """Not a test: a short real run that leaves a screenshot, for users without a display."""
    win = s.open_windowed()
    settle()
    key(win[0], "g")
    time.sleep(2.5)
    shot = s.screenshot("demo", win[0])
    final = s.keep_client_picture(shot, win[0], "orvanth-screenshot.png")
    print(f"screenshot: {final}")
    key(win[0], "Escape")
    rc = s.wait_exit()
    print(f"exit code: {rc}")
    check(rc == 0, f"exit code {rc}")


def scenario_showcase(s):
    """Not a test: the picture for the README. A bigger ball, launched steeper,
    seen over the tilted floor."""
    win = s.open_windowed()
    settle()
    key(win[0], "r")
    hold(win[0], "KP_Add", 0.25)
    key(win[0], "a")
    hold(win[0], "Prior", 0.25)
    key(win[0], "r")
    focus(win[0])
    run("xdotool", "mousemove", "--window", win[0], "512", "560")
    run("xdotool", "mousedown", "1")
    for y in range(555, 379, -5):
        run("xdotool", "mousemove", "--window", win[0], "512", str(y))
        time.sleep(0.02)
    run("xdotool", "mouseup", "1")
    key(win[0], "g")
    time.sleep(1.0)
    shot = s.screenshot("showcase", win[0])
    final = s.keep_client_picture(shot, win[0], "showcase.png")
    print(f"screenshot: {final}")
    s.quit(win)


SCENARIOS = {
    "demo": scenario_demo,
    "showcase": scenario_showcase,
    "windowed": scenario_windowed,
    "flight": scenario_flight,
    "wireframe": scenario_wireframe,
    "editor": scenario_editor,
    "toggle": scenario_toggle,
    "fullscreen_start": scenario_fullscreen_start,
    "refused_mode": scenario_refused_mode,
    "close_button": scenario_close_button,
}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        print("scenarios:", " ".join(SCENARIOS), file=sys.stderr)
        return 2
    name, program, send_close, artifacts = sys.argv[1:]
    os.makedirs(artifacts, exist_ok=True)
    session = Session(program, artifacts, name)
    try:
        if name == "close_button":
            scenario_close_button(session, send_close)
        else:
            SCENARIOS[name](session)
    except Failure as failure:
        print(f"FAILED {name}: {failure}")
        session.screenshot("at-failure")
        return 1
    finally:
        session.close()
        session.log.close()
        with open(session.log_path, errors="replace") as log:
            output = log.read().strip()
        if output:
            print("program output:", output)
    print(f"passed {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
