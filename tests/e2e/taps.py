#!/usr/bin/env python3
"""Taps with no pause between press and release reach the program.

    taps.py PROGRAM SEND_CLOSE ARTIFACTS

Under a bare Xvfb (1280 x 1024): xdotool sends each key-down and key-up (or
button press and release) in one command, so both usually land between two
frames. F3 tapped 24 times toggles the wireframe 24 times, judged from the
text display's glyphs, which turn to outlines; a right click after a drag
turns the scene back, 3 times in 3; Escape tapped ends the program with exit
0, 3 runs in 3. llvmpipe runs on one thread here, so that a frame is longer
than a tap; every check waits for a picture or an exit, never for a time.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import (Failure, Native, Session, Shot, check, focus, grab, run,  # noqa: E402
                   run_script, wait_until)
from e2e import HUD_STEADY, SCENE, start  # noqa: E402


def tap(*args):
    run("xdotool", *args)


def wait_for_picture(s, win, name, rect, reference, same):
    """The first screenshot whose rect equals (same) or differs from reference."""
    client = s.client(win)

    def probe():
        grab(s.poll_path)
        shot = Shot(s.poll_path, client, s.fitted)
        return shot if (shot.differing(reference, rect) == 0) == same else None
    return wait_until(name, probe, 15, 0.05)


def wireframe_taps(s, win):
    filled = s.screenshot("filled", win)
    focus(win)
    tap("keydown", "F3", "keyup", "F3")
    lines = wait_for_picture(s, win, "wireframe 1", HUD_STEADY, filled, False)
    pictures = (filled, lines)
    for n in range(2, 25):
        tap("keydown", "F3", "keyup", "F3")
        try:
            wait_for_picture(s, win, f"wireframe {n}", HUD_STEADY, pictures[n % 2], True)
        except Failure:
            check(False, f"F3 tap {n} of 24 did not toggle the wireframe")


def right_click_taps(s, win):
    x, y, _, _ = s.client(win)
    before = s.screenshot("before-drag", win)
    for n in range(1, 4):
        run("xdotool", "mousemove", str(x + 512), str(y + 300), "mousedown", "1")
        for step in range(1, 11):
            run("xdotool", "mousemove", str(x + 512 + 10 * step), str(y + 300 + 20 * step))
        run("xdotool", "mouseup", "1")
        wait_for_picture(s, win, f"turned {n}", SCENE, before, False)
        tap("mousedown", "3", "mouseup", "3")
        try:
            wait_for_picture(s, win, f"back-{n}", SCENE, before, True)
        except Failure:
            check(False, f"right click {n} of 3 did not turn the scene back")


def main(program, send_close, artifacts):
    # One rasteriser thread: a frame of the 1024 x 768 view then takes longer
    # than the few microseconds between a tap's press and release.
    os.environ["LP_NUM_THREADS"] = "1"
    launcher = Native(program, send_close)
    for n in range(1, 4):
        s = Session(launcher, os.path.join(artifacts, f"run-{n}"))
        try:
            win = start(s, "No")
            if n == 1:
                wireframe_taps(s, win)
                right_click_taps(s, win)
            focus(win)
            tap("keydown", "Escape", "keyup", "Escape")
            try:
                rc = s.wait_exit(30)
            except Failure:
                check(False, f"Escape tapped did not end run {n} of 3")
            check(rc == 0, f"Escape tapped ended run {n} with exit code {rc}, expected 0")
        finally:
            s.close()


run_script("taps", main, __doc__, 3)
