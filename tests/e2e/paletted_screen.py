#!/usr/bin/env python3
"""The message boxes on an 8-bit screen, as an X server of 256 colour map
entries shows them: readable, black text on a light box.

    paletted_screen.py PROGRAM XVFB_SH ARTIFACTS

Starts an Xvfb of its own with an 8-bit PseudoColor screen, where no GL
window can be made: the start-up question is answered with Escape, the box
that says the window could not be made with Enter, and the program ends
with 1. Each box must show text: dark pixels on a light ground, a few
hundred at least (a box drawn in unallocated entries is all black).
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import (CONVERT, Failure, check, find_window, grab, key, parse_ppm, run,  # noqa: E402
                   run_script, wait_until, window_gone, x_geometry)

# A box shows much more ground than text, and its text and buttons many
# hundred pixels.
LEAST_TEXT = 300


def expect_readable(path, xid, name):
    x, y, w, h = x_geometry(xid)
    data = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                          check=True, timeout=30).stdout
    width, _, pixels = parse_ppm(data, path)
    light = dark = 0
    for row in range(y, y + h):
        for column in range(x, x + w):
            i = (row * width + column) * 3
            level = pixels[i] + pixels[i + 1] + pixels[i + 2]
            if level > 600:
                light += 1
            elif level < 150:
                dark += 1
    check(light > w * h // 2 and dark >= LEAST_TEXT,
          f'the box "{name}" is not readable: {light} light and {dark} dark pixels in {w}x{h}')


def answer(xid, name, keyname):
    key(xid, keyname)
    wait_until(f'the box "{name}" to close', lambda: window_gone(xid), 15)


def main(program, xvfb, artifacts):
    os.makedirs(artifacts, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        state = os.path.join(work, "xvfb.state")
        run(xvfb, "start", state, "1024x768", env=dict(os.environ, XVFB_DEPTH="8"))
        try:
            with open(state) as f:
                number = f.read().split()[0]
            os.environ["DISPLAY"] = f":{number}"
            env = dict(os.environ, LANG="C", LC_ALL="C")
            log = open(os.path.join(artifacts, "program.log"), "wb")
            process = subprocess.Popen([program], env=env, stdout=log, stderr=log,
                                       start_new_session=True)
            try:
                for name, keyname in (("Start FullScreen?", "Escape"), ("Error", "Return")):
                    box = find_window(name, 30)
                    path = os.path.join(artifacts, f"{name.strip('?').replace(' ', '-')}.png")
                    # The box is mapped before it is first drawn.
                    try:
                        wait_until(f'the box "{name}" drawn', lambda: drawn(path, box, name), 15)
                    except Failure:
                        expect_readable(path, box, name)
                        raise
                    answer(box, name, keyname)
                rc = process.wait(30)
                check(rc == 1, f"the program ended with {rc}, expected 1 for no window")
            finally:
                if process.poll() is None:
                    os.killpg(process.pid, 9)
                    process.wait(10)
                log.close()
        finally:
            run(xvfb, "stop", state, check_rc=False)


def drawn(path, box, name):
    grab(path)
    try:
        expect_readable(path, box, name)
        return True
    except Failure:
        return False


if __name__ == "__main__":
    run_script("paletted_screen", main, __doc__, 3)
