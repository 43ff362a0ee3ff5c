#!/usr/bin/env python3
"""A run recorded and replayed, the run files and start states refused, and a
start state from the command line.

    replay.py PROGRAM SEND_CLOSE ARTIFACTS

On a bare Xvfb (1280 x 1024): a run recorded with --record (the editor, G,
F6, a drag, Escape) replays with --replay, asking nothing, to exit 0 and
"replay: N frames, state HEX, same as recorded" with the recorded count and
digest; the file is left in ARTIFACTS for the Windows build's replay. Damaged
and foreign files, and --start values out of range, end with exit 2 and one
line on standard error before any window: they run with DISPLAY naming a
display that is not there, so that a program that went on would fail
otherwise. A --start with every field shows another text display than the
defaults do.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import (Failure, Native, Session, check, focus, key, run,  # noqa: E402
                   run_script, shown)
from e2e import HUD_RED, HUD_STEADY, start  # noqa: E402

def held_until_moved(s, win, name):
    """An editor's move key held until the text display shows the edited
    vector moved."""
    before = s.shoot_until(None, win, lambda shot: None)
    s.press(win, name, lambda: s.shoot_until(None, win, lambda shot: check(
        shot.differing(before, HUD_RED) > 0, f"{name} did not move the edited vector")))


REPLAY_LINE = re.compile(r"^replay: (\d+) frames, state ([0-9a-f]{16}), same as recorded\n$")
END_LINE = re.compile(r"^end (\d+) ([0-9a-f]{16})$")
BLEI = "position=-10,0,3&velocity=2,0,8&radius=0.5&material=Blei&slow=4"


class WithArguments(Native):
    def __init__(self, program, send_close, args):
        super().__init__(program, send_close)
        self.args = args

    def start(self, work, log):
        env = dict(os.environ, LANG="C", LC_ALL="C")
        return subprocess.Popen([self.program, *self.args], env=env, stdout=log, stderr=log,
                                start_new_session=True)


def record(program, send_close, artifacts, path):
    s = Session(WithArguments(program, send_close, ["--record", path]),
                os.path.join(artifacts, "record"))
    try:
        win = start(s, "No")
        key(win, "r")
        held_until_moved(s, win, "Right")
        held_until_moved(s, win, "Prior")
        key(win, "KP_Multiply", "r", "g", "F6")
        x, y, _, _ = s.client(win)
        focus(win)
        run("xdotool", "mousemove", str(x + 500), str(y + 300), "mousedown", "1")
        for step in range(1, 11):
            run("xdotool", "mousemove", str(x + 500 + 15 * step), str(y + 300 + 10 * step))
        run("xdotool", "mouseup", "1")
        s.settled(win, None)
        s.quit(win)
    finally:
        s.close()
    with open(path) as f:
        lines = f.read().splitlines()
    check(lines[:2] == ["orvanth-run 1", "answer no"], f"the run file begins {lines[:2]}")
    end = END_LINE.match(lines[-1])
    check(end is not None, f"the run file ends with {lines[-1]!r}")
    check(any(line.startswith("m 0201 ") for line in lines), "the drag's button is not recorded")
    return int(end.group(1)), end.group(2)


def replay(program, path, frames, digest):
    process = subprocess.Popen([program, "--replay", path], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        out, err = process.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise Failure("the replay did not end")
    check(process.returncode == 0, f"the replay ended with {process.returncode}: {out}{err}")
    match = REPLAY_LINE.match(out)
    check(match is not None, f"the replay said {out!r}")
    check((int(match.group(1)), match.group(2)) == (frames, digest),
          f"the replay said {out.strip()!r}, recorded {frames} frames, state {digest}")
    check(shown("Start FullScreen?") is None and shown("Orvanth") is None,
          "a window is left after the replay")


def refusals(program, artifacts, path):
    with open(path) as f:
        good = f.read()
    lines = good.splitlines(True)
    files = {
        "cut-in-half": (good[:len(good) // 2], None),
        "garbage-line": ("".join(lines[:5] + ["f 16 not-a-digest\n"] + lines[5:]), 6),
        "other-version": ("orvanth-run 2\n" + "".join(lines[1:]), 1),
        "foreign": ("P3\n1 1\n255\n0 0 0\n", 1),
        "end-miscounted": ("".join(lines[:-1]) + "end 1 0000000000000000\n", len(lines)),
        "bad-start": ("".join(lines[:2] + ["start radius=9\n"] + lines[3:]), 3),
    }
    cases = []
    for name, (text, line) in files.items():
        file = os.path.join(artifacts, name + ".run")
        with open(file, "w") as f:
            f.write(text)
        at = r"\d+" if line is None else str(line)
        cases.append((name, ["--replay", file], "^orvanth: " + re.escape(file) + ":" + at + ": "))
    cases += [
        ("missing file", ["--replay", os.path.join(artifacts, "none.run")], r"^orvanth: .*none\.run: "),
        ("radius=-1", ["--start", "radius=-1"], r"^orvanth: --start: radius: .*0\.01.*2"),
        ("unknown material", ["--start", "material=Stein"], r"^orvanth: --start: material: .*Blei"),
        ("slow=3", ["--start", "slow=3"], r"^orvanth: --start: slow: .*16"),
        ("below the floor", ["--start", "position=0,0,0.05&radius=0.1"], r"^orvanth: --start: position: "),
        ("unknown field", ["--start", "mass=3"], r"^orvanth: --start: mass: unknown"),
        ("velocity of two", ["--start", "velocity=1,2"], r"^orvanth: --start: velocity: "),
        ("no file name", ["--record"], r"^orvanth: --record needs"),
        ("replay with start", ["--replay", path, "--start", "slow=2"], r"^orvanth: --replay "),
    ]
    env = dict(os.environ, DISPLAY=":9999", WAYLAND_DISPLAY="")
    for name, args, pattern in cases:
        result = subprocess.run([program, *args], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, timeout=60)
        check(result.returncode == 2, f"{name}: exit {result.returncode}, expected 2: {result.stderr}")
        check(result.stdout == "", f"{name}: wrote {result.stdout!r} on standard output")
        check(re.match(pattern + r".*\n$", result.stderr) is not None,
              f"{name}: said {result.stderr!r}, expected one line like {pattern}")
        print(f"ok    refused: {name}: {result.stderr.strip()}")


def start_state(program, send_close, artifacts):
    shots = []
    for name, args in (("defaults", []), ("blei", ["--start", BLEI])):
        s = Session(WithArguments(program, send_close, args), os.path.join(artifacts, name))
        try:
            win = start(s, "No")
            shots.append(s.settled(win, "text-display"))
            s.quit(win)
        finally:
            s.close()
    defaults, blei = shots
    check(blei.differing(defaults, HUD_RED) > 0, "--start did not change the text display's rows")
    check(blei.differing(defaults, HUD_STEADY) > 0, "--start slow=4 did not show a factor of 4")


def main(program, send_close, artifacts):
    os.makedirs(artifacts, exist_ok=True)
    path = os.path.join(artifacts, "recorded.run")
    frames, digest = record(program, send_close, artifacts, path)
    replay(program, path, frames, digest)
    print(f"ok    replayed {frames} frames to state {digest}")
    refusals(program, artifacts, path)
    start_state(program, send_close, artifacts)


run_script("replay", main, __doc__, 3)
