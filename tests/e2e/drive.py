"""Drives Orvanth on an X display as its user does: starts the program, answers
its message boxes, types keys with xdotool and reads what it shows from
screenshots of the root window. Every wait has a deadline, so a broken program
fails instead of hanging.

A launcher says how the program runs and what can be asked about it:
  Native  the Linux build over our SDL layer. X tells the client area and
          whether the window is fullscreen; the frame around a framed window
          is the Windows metric the layer gives it, not drawn.
  Managed the Linux build under a window manager (openbox): the manager's
          frame, as it tells it, and its close button.
  Wine    orvanth.exe under Wine, in a copy of a prepared prefix. Wine draws
          the frame itself, and window_probe.exe asks Win32 what X cannot
          tell: window styles, the outer and client rectangles, the display
          mode, a message box's text, buttons and icon.
  Browser the page of the browser build in Debian's Chromium (headless),
          worked through tests/web/browser_agent.js: the browser's window is
          the screen, the page's canvases are the windows, its dialogs the
          message boxes; keys, mouse and screenshots go through the browser
          instead of X, and the page is asked what X would tell.

Used by the end-to-end tests (tests/e2e/e2e.py) and by the demo run and the
screenshot of the README (scripts/demo.py).
"""
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

CONVERT = "/usr/bin/convert"
IMPORT = "/usr/bin/import"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Failure(Exception):
    pass


def run_script(name, main, doc, argument_count):
    """The command-line entry of a check script: main(*arguments), then
    "passed NAME", or "FAILED NAME: why" and exit 1; usage and exit 2 when
    the arguments are not argument_count."""
    if len(sys.argv) != argument_count + 1:
        print(doc, file=sys.stderr)
        sys.exit(2)
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        print(f"FAILED {name}: {failure}")
        sys.exit(1)
    print(f"passed {name}")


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


def run(*args, check_rc=True, env=None, timeout=30):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            env=env, timeout=timeout)
    if check_rc and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


# ------------------------------------------------------------- X windows
# The browser launcher stands in for the X display while it runs: the
# functions below then ask it (see Browser).
desktop = None


TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) "(.*)": .* (\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)')


def x_windows():
    """Every named window below the root: (id, name)."""
    out = run("xwininfo", "-root", "-tree", check_rc=False)
    return [m.group(1, 2) for m in map(TREE_LINE.match, out.splitlines()) if m]


def viewable(xid):
    return "Map State: IsViewable" in run("xwininfo", "-id", xid, check_rc=False)


def shown(name, exclude=()):
    """The X id of a viewable window of that name, or None."""
    if desktop is not None:
        return desktop.shown(name, exclude)
    for xid, title in x_windows():
        if title == name and xid not in exclude and viewable(xid):
            return xid
    return None


def find_window(name, timeout=15.0, exclude=()):
    return wait_until(f'a window "{name}"', lambda: shown(name, exclude), timeout)


def window_gone(xid):
    if desktop is not None:
        return desktop.window_gone(xid)
    return all(w != xid for w, _ in x_windows()) or not viewable(xid)


def x_geometry(xid):
    """The X window's rectangle on the screen: (x, y, width, height)."""
    out = run("xwininfo", "-id", xid)

    def field(label):
        return int(re.search(label + r":\s+(-?\d+)", out).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
            field("Width"), field("Height"))


def screen_size():
    if desktop is not None:
        return desktop.screen
    out = run("xdpyinfo")
    return re.search(r"dimensions:\s+(\d+x\d+) pixels", out).group(1)


# The part of a window id that a client numbers itself (Xvfb's resource mask).
CLIENT_ID_MASK = 0x1FFFFF


def named_top_windows():
    """The named windows on the root, but for a window manager's own."""
    if desktop is not None:
        return desktop.named_top_windows()
    out = run("xwininfo", "-root", "-children", check_rc=False)
    check_window = re.search(r"window id # (0x[0-9a-f]+)",
                             run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check_rc=False))
    # The manager's own windows (icewm's task bar and edges) are made on its
    # connection, whose client part of a window id they share with its check
    # window; the server's resource mask leaves the client in the upper bits.
    manager = int(check_window.group(1), 16) & ~CLIENT_ID_MASK if check_window else None
    return [line for line in out.splitlines()
            if re.match(r'^\s*0x[0-9a-f]+ "', line)
            and int(line.split()[0], 16) & ~CLIENT_ID_MASK != manager]


def grab(path):
    """A screenshot of the whole screen into path (PNG)."""
    if desktop is not None:
        return desktop.screenshot(path)
    run(IMPORT, "-window", "root", path)


def focus(xid):
    run("xdotool", "windowfocus", xid, check_rc=False)


def key(xid, *names):
    """Types each key, down and up at once, into a window that reads its keys
    as they come (a message box): it either takes the key or never saw it.
    The program's own window reads them once a frame: see Session.press."""
    if desktop is not None:
        return desktop.key(names)
    focus(xid)
    run("xdotool", "key", *names)


def key_down(xid, name):
    if desktop is not None:
        return desktop.key_down(name)
    focus(xid)
    run("xdotool", "keydown", name)


def key_up(xid, name):
    if desktop is not None:
        return desktop.key_up(name)
    run("xdotool", "keyup", name)


def mouse_move(point):
    if desktop is not None:
        return desktop.mouse("move", point)
    run("xdotool", "mousemove", str(point[0]), str(point[1]))


def mouse_button(point, button, down):
    """Moves to point and presses (down) or lets go of button 1 (left) or 3 (right)."""
    if desktop is not None:
        return desktop.mouse("down" if down else "up", point, "left" if button == 1 else "right")
    run("xdotool", "mousemove", str(point[0]), str(point[1]),
        "mousedown" if down else "mouseup", str(button))


# ------------------------------------------------------------- the view
# The program draws a 1024 x 768 view, anchored at the bottom left of its
# client area as GL anchors a viewport: where the client is smaller (a
# framed window limited to a small screen), the top rows of the view are not
# seen. Regions are given in view coordinates, from its top-left corner.
VIEW_WIDTH, VIEW_HEIGHT = 1024, 768

# What a colour kind is, for every picture of both builds: the text display is
# drawn unlit in full colours (each channel 0 or 255), the scene lit, so that
# a ball's red or yellow runs from its ambient share (about 25) up to 255 over
# its sphere. A channel counts as on from 128 and as off up to 64: the text
# display's pixels always qualify, the ball's on its lit half, and the grey
# floor grid (equal channels) never counts as a colour.
ON, OFF = 128, 64
KINDS = {
    "white": lambda r, g, b: r >= ON and g >= ON and b >= ON,
    "red": lambda r, g, b: r >= ON and g <= OFF and b <= OFF,
    "yellow": lambda r, g, b: r >= ON and g >= ON and b <= OFF,
    "green": lambda r, g, b: g >= ON and r <= OFF and b <= OFF,
    "lit": lambda r, g, b: r + g + b > 60,
}

# The white rows (1-3) of the text display, right of the floor grid: every
# drawn frame shows them.
HUD_WHITE = (886, 8, 138, 58)
HUD_RED = (886, 64, 138, 82)  # rows 4-9
# Row 2, the slow-motion factor: F6 doubles it and F5 halves it back, which
# while paused changes nothing else that is seen. The pair is the driver's
# sign that a frame has taken all input sent before it.
HUD_FACTOR = (886, 33, 138, 14)


def parse_ppm(data, name="the image"):
    """(width, height, RGB bytes) of an 8-bit binary PPM (P6)."""
    # The header: magic, width, height, maxval, each separated by white space.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{name} is not an 8-bit PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


class Shot:
    """A screenshot of the root window, read in the view coordinates of one
    client area; only what lies inside that client area counts.

    The program's view is 1024 x 768 at the bottom of the client area until
    a size message tells another size; once told, the view is fitted to the
    client area, scaled by its height about its centre (the projection's
    angle is vertical). fitted says which of the two the client shows."""

    def __init__(self, path, client=None, fitted=False):
        self.path = path
        data = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                              check=True, timeout=30).stdout
        self.width, self.height, self.pixels = parse_ppm(data, path)
        cx, cy, cw, ch = client if client is not None else (0, 0, self.width, self.height)
        if fitted:
            self.scale = ch / VIEW_HEIGHT
            self.origin = (cx + cw / 2 - VIEW_WIDTH / 2 * self.scale, cy)
        else:
            self.scale = 1.0
            self.origin = (cx, cy + ch - VIEW_HEIGHT)
        self.bounds = (max(0, cx), max(0, cy), min(self.width, cx + cw), min(self.height, cy + ch))

    def _span(self, rect):
        """The screen rows and columns of rect that are seen."""
        ox, oy = self.origin
        x0, y0, w, h = rect
        k = self.scale
        left, top, right, bottom = self.bounds
        return (range(max(top, round(oy + y0 * k)), min(bottom, round(oy + (y0 + h) * k))),
                max(left, round(ox + x0 * k)), min(right, round(ox + (x0 + w) * k)))

    def select(self, rect, kind):
        """The count and centroid of the pixels of one colour kind in rect, both
        in view coordinates (the count in screen pixels)."""
        test = KINDS[kind]
        rows, x0, x1 = self._span(rect)
        n = sx = sy = 0
        for y in rows:
            row = y * self.width
            for x in range(x0, x1):
                i = (row + x) * 3
                if test(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]):
                    n += 1
                    sx += x
                    sy += y
        ox, oy = self.origin
        k = self.scale
        return n, (((sx / n - ox) / k, (sy / n - oy) / k) if n else None)

    def differing(self, other, rect=(0, 0, VIEW_WIDTH, VIEW_HEIGHT)):
        """How many pixels of rect differ between this shot and other, which
        must show the same client area."""
        check(other.origin == self.origin and other.bounds == self.bounds,
              "two screenshots of different client areas compared")
        rows, x0, x1 = self._span(rect)
        n = 0
        for y in rows:
            a = (y * self.width + x0) * 3
            b = (y * self.width + x1) * 3
            if self.pixels[a:b] == other.pixels[a:b]:
                continue
            n += sum(self.pixels[i:i + 3] != other.pixels[i:i + 3] for i in range(a, b, 3))
        return n


# ------------------------------------------------------------- launchers
class Native:
    """The Linux program over the SDL layer."""
    # Whether the launcher can ask the platform about its windows.
    asks_platform = False
    # SDL's message box: Return takes the default button, Escape the other.
    keys = {"Yes": "Return", "No": "Escape", "OK": "Return"}
    # The frame the layer gives a framed window, as Windows' metrics:
    # left, top (border and caption), right, bottom. X shows only the client.
    FRAME = (8, 31, 8, 8)

    def __init__(self, program, send_close=None):
        self.program = program
        self.send_close = send_close

    def start(self, work, log):
        env = dict(os.environ, LANG="C", LC_ALL="C")
        return subprocess.Popen([self.program], env=env, stdout=log, stderr=log,
                                start_new_session=True)

    def client_rect(self, xid):
        return x_geometry(xid)

    def outer_rect(self, xid):
        x, y, w, h = x_geometry(xid)
        if self.fullscreen(xid):
            return (x, y, w, h)
        left, top, right, bottom = self.FRAME
        return (x - left, y - top, w + left + right, h + top + bottom)

    def fullscreen(self, xid):
        return "_NET_WM_STATE_FULLSCREEN" in run("xprop", "-id", xid, "_NET_WM_STATE",
                                                 check_rc=False)

    def close_from_title_bar(self, xid):
        # What a window manager's close button sends; a bare Xvfb has none.
        run(self.send_close, xid)

    def stop(self):
        pass


class Managed(Native):
    """The Linux build under a window manager (openbox), as users run it: the
    manager draws the frame and tells it (_NET_FRAME_EXTENTS), its close
    button closes the window, and the desktop's box takes its mnemonics."""
    keys = {"Yes": "y", "No": "n", "OK": "Return"}
    view_fits_client = True

    def frame(self, xid):
        """The manager's frame: left, top, right, bottom."""
        out = run("xprop", "-id", xid, "_NET_FRAME_EXTENTS", check_rc=False)
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        check(m is not None, "the window manager tells no frame around the window")
        left, right, top, bottom = (int(v) for v in m.groups())
        return (left, top, right, bottom)

    def outer_rect(self, xid):
        x, y, w, h = x_geometry(xid)
        if self.fullscreen(xid):
            return (x, y, w, h)
        left, top, right, bottom = self.frame(xid)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def close_from_title_bar(self, xid):
        # openbox's close button is the last on its title bar, about as wide
        # as the bar is high.
        x, y, w, _ = self.outer_rect(xid)
        _, top, right, _ = self.frame(xid)
        run("xdotool", "mousemove", str(x + w - right - top // 2), str(y + top // 2), "click", "1")


class Wine:
    """orvanth.exe under Wine in its own copy of a template prefix. Win32 is
    asked about the one window "Orvanth" there is: after F1 the old one is gone
    before the new one is looked at."""
    asks_platform = True
    # Windows' Yes/No box takes no Escape: its buttons' letters answer it.
    keys = {"Yes": "y", "No": "n", "OK": "Return"}

    def __init__(self, program, probe, template):
        self.program = program
        self.probe_exe = probe
        self.template = template
        self.prefix = None
        self.env = None

    def start(self, work, log):
        check(os.path.isfile(os.path.join(self.template, "system.reg")),
              f"no template prefix in {self.template}")
        self.prefix = os.path.join(work, "prefix")
        shutil.rmtree(self.prefix, ignore_errors=True)
        shutil.copytree(self.template, self.prefix, symlinks=True)
        settings = run(os.path.join(ROOT, "scripts", "wine-prefix.sh"), "--env", self.prefix)
        self.env = dict(os.environ, LANG="C", LC_ALL="C")
        for line in settings.splitlines():
            name, _, value = line.partition("=")
            self.env[name] = shlex.split(value)[0]
        # The prefix's server stays until stop, so that no probe run between
        # two programs meets a server that is going away.
        subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=60)
        return subprocess.Popen(["wine", self.program], env=self.env, stdout=log, stderr=log,
                                start_new_session=True)

    def probe(self, *args):
        """What window_probe.exe reports, as a dict; None when there is no such window."""
        result = subprocess.run(["wine", self.probe_exe, *args], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=self.env, timeout=60)
        # 1 is the probe's own "no such window"; anything else is Wine's,
        # which no waiting mends.
        if result.returncode == 1:
            return None
        check(result.returncode == 0, f"window_probe.exe {' '.join(args)} ended with "
              f"{result.returncode}: {result.stderr.strip()[-400:]}")
        facts = {}
        for pair in result.stdout.replace("\r", "").split():
            name, _, value = pair.partition("=")
            facts[name] = value
        return facts

    def window_facts(self):
        return self.probe("window")

    def box_facts(self, caption):
        return self.probe("box", caption)

    def _rect(self, name):
        # X may show the window a moment before another process of the
        # prefix finds it through Win32.
        facts = wait_until('Win32 to know the window "Orvanth"', self.window_facts, timeout=30)
        return tuple(int(v) for v in facts[name].split(","))

    def client_rect(self, xid):
        return self._rect("client")

    def outer_rect(self, xid):
        return self._rect("outer")

    def fullscreen(self, xid):
        facts = self.window_facts()
        return facts is not None and (facts["popup"], facts["caption"], facts["topmost"]) == (
            "1", "0", "1")

    def close_from_title_bar(self, xid):
        # Wine draws the frame: click its close button where Win32 says it is.
        facts = self.probe("close_button")
        check(facts is not None, "Win32 shows no close button on the window")
        run("xdotool", "mousemove", facts["x"], facts["y"], "click", "1")

    def stop(self):
        if self.env is not None:
            # Ends whatever is left of this prefix's processes, nothing else,
            # and waits until its server has gone before the prefix goes.
            for option in ("-k", "-w"):
                subprocess.run(["wineserver", option], env=self.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=60)
        if self.prefix is not None:
            shutil.rmtree(self.prefix, ignore_errors=True)


class _PageProgram:
    """The program in the page, as the session waits for a process: it has
    ended when the page shows its end message, with the exit code there."""

    def __init__(self, browser, agent):
        self.browser = browser
        self.pid = agent.pid

    def poll(self):
        try:
            ended = self.browser.state().get("ended")
        except Failure:
            return -1  # the browser itself has gone
        return None if ended is None else (int(ended) if ended.lstrip("-").isdigit() else -1)

    def wait(self, timeout):
        deadline = time.monotonic() + timeout
        while True:
            code = self.poll()
            if code is not None:
                return code
            if time.monotonic() > deadline:
                raise subprocess.TimeoutExpired("the page", timeout)
            time.sleep(0.1)


class Browser:
    """The browser build's page in Debian's Chromium, served from PAGE_DIR on
    127.0.0.1. The screen is the browser's window, as large as the scenario's
    screen. A screen too large for the program's mode refuses it on the
    desktop; its browser counterpart is a host page that embeds Orvanth in a
    frame which may not go fullscreen, so that the same scenarios meet the
    same refusals. Window ids are the canvases' element ids."""
    asks_platform = False
    # The in-page box takes its buttons' letters, as Windows' does.
    keys = {"Yes": "y", "No": "n", "OK": "Return"}
    # Keys pressed and let go as a hand does (the agent holds each for a
    # moment, many frames at the display's refresh rate) before the state is
    # waited for: held on until the program ends, the Escape that ends it in
    # fullscreen is the browser's, which leaves fullscreen with it, and the
    # program never ends.
    tapped_keys = ("Escape",)
    # xdotool's key names as the browser's.
    KEY_NAMES = {"Return": "Enter", "Right": "ArrowRight", "Left": "ArrowLeft", "Up": "ArrowUp",
                 "Down": "ArrowDown", "Prior": "PageUp", "Next": "PageDown", "Page_Up": "PageUp",
                 "Page_Down": "PageDown", "KP_Add": "NumpadAdd", "KP_Subtract": "NumpadSubtract",
                 "KP_Multiply": "NumpadMultiply", "KP_Divide": "NumpadDivide"}
    # The frame drawn around a framed canvas: Windows' metrics, as the Linux layer's.
    FRAME = (8, 31, 8, 8)

    def __init__(self, page_dir):
        self.page_dir = page_dir
        self.screen = None
        self.server = None
        self.agent = None
        self.log = None

    def use_screen(self, screen):
        global desktop
        self.screen = screen
        desktop = self

    def start(self, work, log):
        self.log = log
        self.server = subprocess.Popen(
            ["python3", os.path.join(ROOT, "scripts", "serve_page.py"), self.page_dir],
            stdout=subprocess.PIPE, text=True, start_new_session=True)
        url = self.server.stdout.readline().strip()
        check(url.startswith("http://127.0.0.1:"), "the page could not be served")
        # Puppeteer starts Chromium in a process group of its own, which a
        # kill of the agent's group misses: the agent runs contained, so that
        # its browser ends with it however it ends.
        args = ["python3", os.path.join(ROOT, "scripts", "contain.py"),
                "node", os.path.join(ROOT, "tests", "web", "browser_agent.js"), url, self.screen]
        if self.screen != "1024x768":
            args.append("refuse-fullscreen")
        self.agent = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=log, text=True, start_new_session=True)
        return _PageProgram(self, self.agent)

    def request(self, **fields):
        check(self.agent is not None and self.agent.poll() is None, "the browser has gone")
        self.agent.stdin.write(json.dumps(fields) + "\n")
        self.agent.stdin.flush()
        line = self.agent.stdout.readline()
        check(line, "the browser did not answer")
        answer = json.loads(line)
        check("error" not in answer, f"the browser could not {fields['op']}: {answer.get('error')}")
        return answer

    def state(self):
        return self.request(op="state")

    def _window(self, xid):
        for window in self.state()["windows"]:
            if window["id"] == xid:
                return window
        raise Failure(f"the page has no window {xid}")

    # What the X display would tell.
    def shown(self, name, exclude=()):
        if self.agent is None:
            return None
        state = self.state()
        if state["box"] is not None and state["box"]["caption"] == name:
            return "box:" + name
        for window in state["windows"]:
            if window["title"] == name and window["shown"] and window["id"] not in exclude:
                return window["id"]
        return None

    def window_gone(self, xid):
        state = self.state()
        if xid.startswith("box:"):
            return state["box"] is None or state["box"]["caption"] != xid[4:]
        return all(w["id"] != xid or not w["shown"] for w in state["windows"])

    def named_top_windows(self):
        if self.agent is None:
            return []
        state = self.state()
        names = [w["id"] for w in state["windows"] if w["shown"]]
        return names + ([state["box"]["caption"]] if state["box"] else [])

    def key(self, names):
        for name in names:
            self.request(op="key", name=self.KEY_NAMES.get(name, name))

    def key_down(self, name):
        self.request(op="keydown", name=self.KEY_NAMES.get(name, name))

    def key_up(self, name):
        self.request(op="keyup", name=self.KEY_NAMES.get(name, name))

    def mouse(self, action, point, button="left"):
        self.request(op="mouse", action=action, at=list(point), button=button)

    def screenshot(self, path):
        self.request(op="screenshot", path=os.path.abspath(path))

    # The launcher's questions.
    def client_rect(self, xid):
        return tuple(self._window(xid)["client"])

    def outer_rect(self, xid):
        window = self._window(xid)
        return tuple(window["outer"]) if window["caption"] else tuple(window["client"])

    def fullscreen(self, xid):
        return self.state()["fullscreen"] and not self._window(xid)["caption"]

    def close_from_title_bar(self, xid):
        point = self.state()["close"]
        check(point is not None, "the window's caption has no close button")
        self.request(op="click", at=point)

    def stop(self):
        global desktop
        desktop = None
        if self.agent is not None:
            if self.agent.poll() is None:
                try:
                    answer = self.request(op="stop")
                    if self.log is not None:
                        self.log.write(("\n".join(answer.get("log", [])) + "\n").encode())
                except Failure:
                    pass
            try:
                self.agent.wait(10)
            except subprocess.TimeoutExpired:
                # SIGTERM first: the container then ends the browser too.
                os.killpg(self.agent.pid, signal.SIGTERM)
                try:
                    self.agent.wait(15)
                except subprocess.TimeoutExpired:
                    os.killpg(self.agent.pid, signal.SIGKILL)
                    self.agent.wait()
            self.agent = None
        if self.server is not None:
            self.server.terminate()
            self.server.wait(10)
            self.server = None



# ------------------------------------------------------------- one run
class Session:
    """One run of the program; its screenshots and output are kept in the
    folder artifacts."""

    def __init__(self, launcher, artifacts):
        self.launcher = launcher
        self.artifacts = artifacts
        self.shots = 0
        # The keys let go that no frame is known to have seen up (press).
        self.unseen_release = set()
        # Shots of an earlier run would read as this one's.
        shutil.rmtree(artifacts, ignore_errors=True)
        os.makedirs(artifacts)
        self.poll_path = os.path.join(artifacts, "poll.png")
        self.log_path = os.path.join(artifacts, "program.log")
        self.log = open(self.log_path, "wb")
        self.process = launcher.start(artifacts, self.log)

    def client(self, win):
        return self.launcher.client_rect(win)

    @property
    def fitted(self):
        """Whether a window's view has been fitted to its client area: under a
        window manager, whose size for the window comes after the show."""
        return getattr(self.launcher, "view_fits_client", False)

    def screenshot(self, name, win=None):
        """The whole screen, read in the view of window win's client area."""
        client = self.client(win) if win is not None else None
        grab(self.poll_path)
        return self.keep(Shot(self.poll_path, client, self.fitted), name)

    def keep(self, shot, name):
        """Keeps a polled shot among the artifacts, numbered in order."""
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.shots:02d}-{name}.png")
        shutil.copyfile(shot.path, path)
        shot.path = path
        return shot

    def shoot_until(self, name, win, test, timeout=30.0):
        """Screenshots of window win's client area until test(shot) passes,
        that is returns without a Failure; that shot is kept as name (unless
        name is None) and returned. When none passes in time, fails with what
        test said of the last one."""
        deadline = time.monotonic() + timeout
        while True:
            # Asked every time: a window manager may size the window meanwhile.
            client = self.client(win) if win is not None else None
            grab(self.poll_path)
            shot = Shot(self.poll_path, client, self.fitted)
            try:
                test(shot)
            except Failure as failure:
                if time.monotonic() < deadline:
                    time.sleep(0.1)
                    continue
                self.keep(shot, f"{name or 'poll'}-last")
                raise Failure(f"{failure} (still so after {timeout:.0f} s)")
            return shot if name is None else self.keep(shot, name)

    def wait_for_frames(self, win, rect=HUD_WHITE, kind="white", least=100):
        """Waits until the program draws: a mapped window may still be busy
        opening, and keys typed then reach it before its first frame."""
        def drawn(shot):
            n = shot.select(rect, kind)[0]
            check(n > least, f"no frame drawn: {n} {kind} pixels where the text display is")
        self.shoot_until(None, win, drawn)

    def press(self, win, name, until):
        """Holds the key name down until until() returns, that is until the
        program has been seen acting on it (until fails when it never does),
        and returns what until returned.

        The program reads the keys' state once a frame: a key let go before a
        frame saw it down is lost, and a press command acts once per press,
        so a key pressed again before a frame saw it up does not act again. A
        frame that shows a press has taken everything sent before it; a key
        whose release no such frame has followed yet is first made seen by
        one (settled)."""
        if name in self.unseen_release:
            self.settled(win, None)
        if name in getattr(self.launcher, "tapped_keys", ()):
            key(win, name)
            result = until()
        else:
            key_down(win, name)
            try:
                result = until()
            finally:
                key_up(win, name)
        self.unseen_release = {name}
        return result

    def settled(self, win, name="settled"):
        """A screenshot of a frame drawn after the program has taken all input
        sent so far: F6 and then F5, each held until the slow-motion factor's
        row shows it, leave the factor as it was (F6 doubles it from its
        least, 1, F5 halves it back)."""
        start = self.shoot_until(None, win, lambda shot: None)
        self.press(win, "F6", lambda: self.shoot_until(
            None, win, lambda shot: check(shot.differing(start, HUD_FACTOR) > 0,
                                          "F6 does not change the slow-motion factor's row")))
        return self.press(win, "F5", lambda: self.shoot_until(
            name, win, lambda shot: check(shot.differing(start, HUD_FACTOR) == 0,
                                          "F5 does not bring the slow-motion factor back")))

    def drag(self, win, points, rect=(0, 0, VIEW_WIDTH, VIEW_HEIGHT), passing=()):
        """Drags with the left button through points (on the screen): the
        button goes down at the first until a frame has seen it there (where
        the scene takes the drag's start), and the pointer stays at each next
        point until the picture in rect has changed; it only passes the
        points of passing, where the program is not to see it."""
        mouse_button(points[0], 1, True)
        try:
            shot = self.settled(win, None)
            for point in points[1:]:
                mouse_move(point)
                if point in passing:
                    continue
                shot = self.shoot_until(None, win, lambda now, last=shot: check(
                    now.differing(last, rect) > 0,
                    f"the picture did not change with the pointer dragged to {point}"))
        finally:
            mouse_button(points[-1], 1, False)

    def click_right(self, win, point, reached):
        """The right button, held at point until reached(shot) passes."""
        mouse_button(point, 3, True)
        try:
            return self.shoot_until("right-button", win, reached)
        finally:
            mouse_button(point, 3, False)

    def answer(self, caption, button):
        """Answers the message box of that caption with the key of button; a
        key typed before the box could take it is typed again, three times in all."""
        box = find_window(caption, 30)
        for _ in range(3):
            key(box, self.launcher.keys[button])
            try:
                wait_until(f'the box "{caption}" to close', lambda: window_gone(box), 10)
                return
            except Failure:
                pass
        raise Failure(f'the box "{caption}" does not take {button}')

    def open_windowed(self):
        """Answers the start-up question with No and returns the window once it draws."""
        self.answer("Start FullScreen?", "No")
        win = find_window("Orvanth")
        self.wait_for_frames(win)
        return win

    def quit(self, win):
        """Ends the program with Escape, as a user does; it must end with 0 and
        leave no window behind."""
        rc = self.press(win, "Escape", self.wait_exit)
        check(rc == 0, f"Escape ended the program with exit code {rc}, expected 0")
        check(shown("Orvanth") is None, 'a window "Orvanth" is left after the exit')

    def wait_exit(self, timeout=30.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(10)
        self.launcher.stop()
        self.log.close()
        with open(self.log_path, errors="replace") as log:
            return log.read().strip()
