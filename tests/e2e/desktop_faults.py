#!/usr/bin/env python3
"""The desktop faults users met, each on the desktop it showed on, as the
user meets it: the real program on an Xvfb of its own, under the window
manager it needs, driven with xdotool and wmctrl.

    desktop_faults.py CASE PROGRAM XVFB_SH WINDOW_MANAGER_SH ARTIFACTS

Cases:
  refused_mode_openbox  openbox on a 1920 x 1080 screen, which has no
                        1024 x 768 mode: after F1's refused switch the window
                        has the first window's client size
  unmaximise_xfwm4      xfwm4 on a 1024 x 768 screen, which maximises a
                        window as large as the screen: each time it is
                        restored its frame lies in the work area, in three
                        windows one after the other (F1 to fullscreen and back)
  fractional_scale      Xft.dpi 144 (150 %) on a bare 2560 x 1600 screen: the
                        client is 1.5 times the program's 1024 x 768, the
                        picture is its picture at 1x enlarged (smoothed), and
                        a drag reaches it in its units
"""
import contextlib
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import (VIEW_HEIGHT, VIEW_WIDTH, Failure, Managed, Native, Session,  # noqa: E402
                   check, find_window, key, run, run_script, wait_until, window_gone,
                   x_geometry)
from e2e import work_area  # noqa: E402
from scaled_screen import DRAG, SCENE, in_view, server  # noqa: E402


@contextlib.contextmanager
def desktop(xvfb, window_manager, work, size, manager, resources=None):
    """An Xvfb of that size under manager (None: bare), the display of what
    follows; resources go on its root before any program connects, as Xlib
    reads them then."""
    with server(xvfb, work, size, resources) as state:
        if manager is None:
            yield state
            return
        run(window_manager, "start", state, manager, timeout=120)
        try:
            yield state
        finally:
            run(window_manager, "stop", state, check_rc=False)


@contextlib.contextmanager
def session(launcher, artifacts):
    """A run of the program; killed unless the case ended it."""
    s = Session(launcher, artifacts)
    try:
        yield s
    except Failure:
        s.screenshot("at-failure")
        raise
    finally:
        output = s.close()
        if output:
            print(f"program output ({os.path.basename(artifacts)}):", output)


def case_refused_mode_openbox(program, xvfb, window_manager, artifacts, work):
    with desktop(xvfb, window_manager, work, "1920x1080", "openbox"):
        with session(Managed(program), artifacts) as s:
            first = s.open_windowed()
            _, _, width, height = x_geometry(first)
            check((width, height) == (1024, 768),
                  f"the first window's client is {width}x{height}, expected 1024x768")
            key(first, "F1")
            find_window("Error", 30)
            s.answer("Error", "OK")
            wait_until("the first window to go", lambda: window_gone(first), 30)
            after = find_window("Orvanth", 30, exclude=(first,))
            s.wait_for_frames(after)
            x, y, w, h = x_geometry(after)
            check((w, h) == (width, height),
                  f"after the refused switch the client is {w}x{h} at ({x}, {y}), "
                  f"expected the first window's {width}x{height}")
            s.quit(after)


def maximised(xid):
    out = run("xprop", "-id", xid, "_NET_WM_STATE", check_rc=False)
    return "_NET_WM_STATE_MAXIMIZED_VERT" in out and "_NET_WM_STATE_MAXIMIZED_HORZ" in out


def frame_inside(launcher, xid, area):
    """Whether the window's frame lies in the work area; and where it is."""
    x, y, w, h = launcher.outer_rect(xid)
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah, (x, y, w, h)


def case_unmaximise_xfwm4(program, xvfb, window_manager, artifacts, work):
    with desktop(xvfb, window_manager, work, "1024x768", "xfwm4"):
        with session(Managed(program), artifacts) as s:
            win = s.open_windowed()
            area = work_area()
            for window in range(3):
                if window > 0:
                    # To fullscreen and back: a new window, made with what
                    # the driver learnt of the manager's frames.
                    for _ in range(2):
                        key(win, "F1")
                        new = find_window("Orvanth", 30, exclude=(win,))
                        s.wait_for_frames(new)
                        win = new
                for turn in range(4):
                    if not maximised(win):
                        run("wmctrl", "-i", "-r", win, "-b", "add,maximized_vert,maximized_horz")
                        wait_until("the window to be maximised", lambda: maximised(win))
                    run("wmctrl", "-i", "-r", win, "-b", "remove,maximized_vert,maximized_horz")
                    wait_until("the window to be restored", lambda: not maximised(win))
                    last = []

                    def on_screen():
                        inside, outer = frame_inside(s.launcher, win, area)
                        last[:] = [outer]
                        return inside
                    try:
                        wait_until("the restored frame to lie in the work area", on_screen)
                    except Failure:
                        raise Failure(f"window {window + 1}, restore {turn + 1}: the restored "
                                      f"frame is {last[0]}, outside the work area {area} "
                                      f"(client {x_geometry(win)})")
            s.quit(win)


class FractionalNative(Native):
    """The bare server's client area is the whole view, enlarged."""
    view_fits_client = True


# Each channel of a view pixel may come out this much off once enlarged and
# smoothed, where the picture around it is of one colour.
SMOOTHING = 6
# View points sampled, a grid over the whole view.
SAMPLES = [(x, y) for y in range(5, VIEW_HEIGHT, 23) for x in range(5, VIEW_WIDTH, 29)]


def colour(shot, point):
    """The colour a shot shows at the centre of a view pixel."""
    ox, oy = shot.origin
    x = int(ox + (point[0] + 0.5) * shot.scale)
    y = int(oy + (point[1] + 0.5) * shot.scale)
    i = (y * shot.width + x) * 3
    return shot.pixels[i:i + 3]


def apart(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def flat_samples(shot):
    """The sample points where the 1x picture is of one colour around them:
    there the enlarged picture must show that colour too, filter or not."""
    return [(x, y) for x, y in SAMPLES
            if all(apart(colour(shot, (x + dx, y + dy)), colour(shot, (x, y))) <= 2
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1))]


def mismatches(reference, enlarged, points):
    return [p for p in points if apart(colour(reference, p), colour(enlarged, p)) > SMOOTHING]


def first_and_turned(s):
    """The view as first drawn and as turned by a drag, each a frame drawn
    after the program has taken all input sent before it."""
    first = s.settled(s.win, "first")
    s.drag(s.win, [in_view(first, p) for p in DRAG], SCENE)
    return first, s.settled(s.win, "turned")


def case_fractional_scale(program, xvfb, window_manager, artifacts, work):
    shots = []
    for name, size, resources, launcher in (
            ("scale-1", "1280x1024", None, Native(program)),
            ("scale-1.5", "2560x1600", "Xft.antialias:\t1\nXft.dpi:\t144\n",
             FractionalNative(program))):
        with desktop(xvfb, window_manager, work, size, None, resources):
            with session(launcher, os.path.join(artifacts, name)) as s:
                s.win = s.open_windowed()
                if name == "scale-1.5":
                    x, y, w, h = x_geometry(s.win)
                    check(w >= 1.4 * 1024 and (w, h) == (1536, 1152),
                          f"at 144 dpi the client is {w}x{h} at ({x}, {y}), expected 1536x1152")
                shots.append(first_and_turned(s))
                s.quit(s.win)
    (first, turned), (big_first, big_turned) = shots
    check(big_first.scale == 1.5, f"the client is {big_first.scale} times the view")
    points = flat_samples(first)
    check(len(points) > len(SAMPLES) // 2, f"only {len(points)} flat sample points at 1x")
    wrong = mismatches(first, big_first, points)
    check(not wrong, f"the enlarged picture is not the 1x picture at {len(wrong)} of "
          f"{len(points)} view points, first {wrong[:5]}")
    # The same drag, reckoned in the frames that happen to see it: a few
    # grid lines may fall a pixel the other way.
    turned_points = flat_samples(turned)
    wrong = mismatches(turned, big_turned, turned_points)
    check(len(wrong) <= len(turned_points) // 50,
          f"after the drag the enlarged picture differs from the 1x one at {len(wrong)} of "
          f"{len(turned_points)} view points, first {wrong[:5]}: the mouse is not mapped")
    sx, sy, sw, sh = SCENE
    scene = [p for p in points if sx <= p[0] < sx + sw and sy <= p[1] < sy + sh]
    check(len(mismatches(first, big_turned, scene)) > len(scene) // 20,
          "the drag turned nothing at 144 dpi")


CASES = {
    "fractional_scale": case_fractional_scale,
    "unmaximise_xfwm4": case_unmaximise_xfwm4,
    "refused_mode_openbox": case_refused_mode_openbox,
}


def main(case, program, xvfb, window_manager, artifacts):
    check(case in CASES, f"no case {case}; the cases are {', '.join(CASES)}")
    artifacts = os.path.join(artifacts, case)
    os.makedirs(artifacts, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        CASES[case](program, xvfb, window_manager, artifacts, work)


if __name__ == "__main__":
    run_script("desktop_faults", main, __doc__, 5)
