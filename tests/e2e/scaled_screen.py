#!/usr/bin/env python3
"""The program on a desktop with a scale of 2 (Xft.dpi 192 in the X server's
resources), enlarged as Windows enlarges a program that declares no DPI
awareness: its window covers its 1024 x 768 in the desktop's units, the
picture pixel-doubled, and the mouse reaches it in its own units.

    scaled_screen.py PROGRAM XVFB_SH WINDOW_MANAGER_SH ARTIFACTS

Starts Xvfb servers of its own, one after the other: a plain 1280 x 1024
one for the picture at scale 1, a 2560 x 1600 one at scale 2 with no
manager and then with openbox, and a 2048 x 1536 one at scale 2, whose mode
is the 1024 x 768 the program asks for in its units. On each the same steps run, and the 2x
pictures, every second pixel taken, must be the 1x pictures.
"""
import contextlib
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import (VIEW_HEIGHT, VIEW_WIDTH, Failure, Managed, Native, Session, check,  # noqa: E402
                   find_window, run, run_script, wait_until, window_gone, x_geometry)

FACTOR = 2
RESOURCES = "Xft.antialias:\t1\nXft.dpi:\t192\n"
# Where the drag runs in the view, and where the right click resets it.
DRAG = [(512, 300 + 25 * i) for i in range(9)]
RESET = (512, 384)
# The floor grid and the ball: the part of the view that the drag turns.
SCENE = (0, 200, 1024, 568)
HUD_WHITE = (886, 8, 138, 58)
HUD_WHITE_ROW = 38.9
# View pixels the turned scene may differ in from the same drag at scale 1;
# a drag reaching the program elsewhere moves thousands.
TURN_ROUNDING = 50


class ScaledNative(Native):
    """The program on a bare X server: the view fills the client area, which
    is the view at the desktop's factor."""
    view_fits_client = True
    FRAME = tuple(FACTOR * side for side in Native.FRAME)


class ScaledManaged(Managed):
    """Under openbox, which tells the size it gave: the view is fitted to it."""
    view_fits_client = True


def in_view(shot, point):
    """A view point on the screen of the shot's client."""
    ox, oy = shot.origin
    return round(ox + point[0] * shot.scale), round(oy + point[1] * shot.scale)


def view_pixels(shot, rect=(0, 0, VIEW_WIDTH, VIEW_HEIGHT)):
    """The colours of the view's pixels in rect, one per view pixel: the top
    left pixel of each block of scale x scale screen pixels."""
    x0, y0, w, h = rect
    ox, oy = round(shot.origin[0]), round(shot.origin[1])
    k = round(shot.scale)
    rows = []
    for y in range(y0, y0 + h):
        row = (oy + y * k) * shot.width
        rows.append(b"".join(shot.pixels[(row + ox + x * k) * 3:(row + ox + x * k) * 3 + 3]
                             for x in range(x0, x0 + w)))
    return rows


def differing_views(a, b, rect=(0, 0, VIEW_WIDTH, VIEW_HEIGHT)):
    n = 0
    for ra, rb in zip(view_pixels(a, rect), view_pixels(b, rect)):
        if ra != rb:
            n += sum(ra[i:i + 3] != rb[i:i + 3] for i in range(0, len(ra), 3))
    return n


def unsharp_blocks(shot):
    """How many blocks of factor x factor screen pixels are not of one colour."""
    ox, oy = round(shot.origin[0]), round(shot.origin[1])
    k = round(shot.scale)
    n = 0
    for y in range(VIEW_HEIGHT):
        top = (oy + y * k) * shot.width
        for x in range(VIEW_WIDTH):
            first = (top + ox + x * k) * 3
            colour = shot.pixels[first:first + 3]
            for dy in range(k):
                at = (top + dy * shot.width + ox + x * k) * 3
                if shot.pixels[at:at + 3 * k] != colour * k:
                    n += 1
                    break
    return n


@contextlib.contextmanager
def server(xvfb, work, size, resources=None):
    """An Xvfb of that size, the display of what follows; with resources on
    its root before any program connects, as Xlib reads them then."""
    state = os.path.join(work, f"{size}.state")
    run(xvfb, "start", state, size)
    try:
        with open(state) as f:
            os.environ["DISPLAY"] = ":" + f.read().split()[0]
        if resources is not None:
            run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                resources)
        yield state
    finally:
        run(xvfb, "stop", state, check_rc=False)


@contextlib.contextmanager
def program(launcher, artifacts, name, answer):
    """The program, its start-up question answered; yields the session with
    its window drawing as s.win. The program is ended with Escape when all
    went well, else killed."""
    s = Session(launcher, os.path.join(artifacts, name))
    try:
        s.answer("Start FullScreen?", answer)
        s.win = find_window("Orvanth", 30)
        s.wait_for_frames(s.win)
        yield s
        s.quit(s.win)
    except Failure:
        s.screenshot("at-failure")
        raise
    finally:
        output = s.close()
        if output:
            print(f"program output ({name}):", output)


def drawn_and_dragged(s):
    """The view as first drawn, as dragged, and as reset by the right button."""
    first = s.settled(s.win, "first")
    s.drag(s.win, [in_view(first, p) for p in DRAG], SCENE)
    turned = s.settled(s.win, "turned")

    def reset(shot):
        n = differing_views(shot, first)
        check(n == 0, f"the right button did not reset the view: {n} view pixels differ")
    s.click_right(s.win, in_view(first, RESET), reset)
    return first, turned, s.settled(s.win, "reset")


def expect_hud_row(shot, what):
    n, centre = shot.select(HUD_WHITE, "white")
    check(n > 0 and abs(centre[1] - HUD_WHITE_ROW) <= 3,
          f"{what}: the text display's white rows centre at {centre} in the view, "
          f"expected y {HUD_WHITE_ROW}")


def expect_enlarged(reference, shots, what):
    """The 2x pictures are the 1x ones doubled, and the mouse reached the
    program in its units."""
    first, turned, reset = shots
    check(first.scale == FACTOR, f"{what}: the client is {first.scale} times the view")
    expect_hud_row(first, what)
    blurred = unsharp_blocks(first)
    check(blurred == 0, f"{what}: {blurred} blocks of {FACTOR}x{FACTOR} pixels are not one "
          "colour: the picture is not pixel-doubled")
    # The same view, the same drag: the same pictures. The text display shows
    # nothing that runs while paused. The turn is reckoned in the frames that
    # happen to see the drag, in floats: a few grid pixels may round the
    # other way.
    for name, ours, theirs, most in zip(("first", "turned", "reset"), shots, reference,
                                        (0, TURN_ROUNDING, 0)):
        n = differing_views(ours, theirs)
        check(n <= most, f"{what}: the {name} picture differs from scale 1 in {n} view pixels")
    check(differing_views(turned, first, SCENE) > 1000, f"{what}: the drag turned nothing")
    check(differing_views(reset, first) == 0, f"{what}: the right button did not reset the view")


def main(executable, xvfb, window_manager, artifacts):
    os.makedirs(artifacts, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        with server(xvfb, work, "1280x1024"):
            with program(Native(executable), artifacts, "scale-1", "No") as s:
                reference = drawn_and_dragged(s)

        with server(xvfb, work, "2560x1600", RESOURCES) as state:
            with program(ScaledNative(executable), artifacts, "scale-2", "No") as s:
                # The frame Windows draws, enlarged too, from the corner of the screen.
                geometry = x_geometry(s.win)
                check(geometry == (16, 62, 2048, 1536),
                      f"the client is {geometry}, expected 2048x1536 at (16, 62)")
                expect_enlarged(reference, drawn_and_dragged(s), "scale 2")

            # Under a manager the frame is the manager's, in device pixels,
            # and AdjustWindowRectEx's in whole units: the client is still
            # the program's 1024 x 768, enlarged.
            run(window_manager, "start", state, "openbox")
            try:
                with program(ScaledManaged(executable), artifacts, "scale-2-openbox", "No") as s:
                    ox, oy, ow, oh = s.launcher.outer_rect(s.win)
                    x, y, w, h = x_geometry(s.win)
                    check((ox, oy) == (0, 0) and ox + ow <= 2560 and oy + oh <= 1600
                          and (w, h) == (2048, 1536),
                          f"under openbox the window is {ow}x{oh} at ({ox}, {oy}) with its frame, "
                          f"{w}x{h} inside: expected 2048x1536 inside, on the screen at (0, 0)")
                    s.shoot_until("windowed", s.win,
                                  lambda shot: expect_hud_row(shot, "scale 2 under openbox"))
            finally:
                run(window_manager, "stop", state, check_rc=False)

        # The mode asked for in units is the screen's: fullscreen, and F1
        # back to a window in units.
        with server(xvfb, work, "2048x1536", RESOURCES):
            with program(ScaledNative(executable), artifacts, "scale-2-fullscreen", "Yes") as s:
                check(x_geometry(s.win) == (0, 0, 2048, 1536) and s.launcher.fullscreen(s.win),
                      f"the fullscreen window is {x_geometry(s.win)}, expected the whole screen")
                s.shoot_until("fullscreen", s.win,
                              lambda shot: expect_hud_row(shot, "fullscreen at scale 2"))
                old = s.win
                s.press(old, "F1", lambda: wait_until("the old window to go",
                                                      lambda: window_gone(old), 30))
                s.win = find_window("Orvanth", 30, exclude=(old,))
                s.wait_for_frames(s.win)
                # Windows keeps the outer rectangle within its largest tracking
                # size, the screen's 768 units and 20 more: 749 of them inside.
                x, y, w, h = x_geometry(s.win)
                check((w, h) == (2048, 1498) and not s.launcher.fullscreen(s.win),
                      f"after F1 the window is {w}x{h} at ({x}, {y}), expected a framed 2048x1498")


if __name__ == "__main__":
    run_script("scaled_screen", main, __doc__, 4)
