#!/usr/bin/env python3
"""Short real runs of Orvanth on an X display, driven as a user would, for
those who have no desktop at hand and for the README's picture. Nothing is
judged here; the end-to-end tests are tests/e2e/e2e.py.

    demo.py run PROGRAM PICTURE.png
        answers the start-up question with No, lets the ball fly for a few
        seconds (G), saves the window's client area as PICTURE.png and ends
        the program with Escape. Prints the picture's path and the program's
        exit code, and exits with that code.
    demo.py showcase PROGRAM PICTURE.png
        the README's picture: a bigger ball, launched steeper, seen over the
        floor tilted with a mouse drag.
"""
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the source tree stays free of compiled files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "e2e"))
from drive import (CONVERT, Failure, Native, Session, focus, key, key_down,  # noqa: E402
                   key_up, run)


def hold(win, name, seconds):
    """A key held as a user holds it: a demonstration's pace, not a test's
    wait."""
    key_down(win, name)
    time.sleep(seconds)
    key_up(win, name)


def finish(s, win, picture):
    """Saves the client area, as far as it is on the screen, as picture, and
    ends the program with Escape; gives back its exit code."""
    x, y, w, h = s.client(win)
    shot = s.screenshot("picture", win)
    run(CONVERT, shot.path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-strip", picture)
    print(f"screenshot: {picture}")
    key(win, "Escape")
    return s.wait_exit()


def demo(s, picture):
    win = s.open_windowed()
    s.wait_for_frames(win)
    key(win, "g")
    time.sleep(2.5)
    return finish(s, win, picture)


def showcase(s, picture):
    win = s.open_windowed()
    s.wait_for_frames(win)
    key(win, "r")
    hold(win, "KP_Add", 0.25)
    key(win, "a")
    hold(win, "Prior", 0.25)
    key(win, "r")
    focus(win)
    run("xdotool", "mousemove", "--window", win, "512", "560")
    run("xdotool", "mousedown", "1")
    for y in range(555, 379, -5):
        run("xdotool", "mousemove", "--window", win, "512", str(y))
        time.sleep(0.02)
    run("xdotool", "mouseup", "1")
    key(win, "g")
    time.sleep(1.0)
    return finish(s, win, picture)


RUNS = {"run": demo, "showcase": showcase}


def main(argv):
    if len(argv) != 3 or argv[0] not in RUNS:
        print(__doc__, file=sys.stderr)
        return 2
    what, program, picture = argv
    work = tempfile.mkdtemp(prefix="orvanth-demo.")
    session = Session(Native(program), work)
    rc = 1
    try:
        rc = RUNS[what](session, os.path.abspath(picture))
        print(f"exit code: {rc}")
    except Failure as failure:
        print(f"the {what} run went wrong: {failure}", file=sys.stderr)
    finally:
        output = session.close()
        if output:
            print("program output:", output)
        shutil.rmtree(work, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
