#!/usr/bin/env python3
"""The user of the contract suite: types and moves the mouse through XTest.

    input_agent.py DIRECTORY

The suite, native or under Wine, cannot always reach XTest itself, so it
writes each request as a file DIRECTORY/request-N (complete when renamed into
place) and waits for DIRECTORY/done-N. A request is one line:

    key NAME | keydown NAME | keyup NAME    X key names (KP_4, alt+x), pressed as
                                             the keys that carry them, whatever
                                             the lock state makes of them
    move X Y                                 screen coordinates
    sweep X0 Y0 X1 Y1 COUNT                  COUNT moves from one point to the other
    down BUTTON | up BUTTON                  1 left, 3 right
    numlock on|off                           sets the NumLock state
    close TITLE                              the title bar's close (WM_DELETE_WINDOW)
    stop                                     ends the agent

When the agent cannot go on (a tool missing, no display), it writes why into
DIRECTORY/failed and ends; the suite then fails its cases with that text at
once instead of waiting for answers that cannot come.
"""
import ctypes
import os
import re
import subprocess
import sys
import time
import traceback


class Keyboard:
    """Presses keys by key code through XTest, as the hand on the keyboard does."""

    ALIASES = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(None)

    def code(self, name):
        name = self.ALIASES.get(name.lower(), name)
        return self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode()))

    def send(self, name, press):
        self.xtst.XTestFakeKeyEvent(self.display, self.code(name), 1 if press else 0, 0)
        self.x.XFlush(self.display)
        time.sleep(0.03)

    def key(self, combination):
        names = combination.split("+")
        for name in names:
            self.send(name, True)
        for name in reversed(names):
            self.send(name, False)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


def numlock_on():
    out = subprocess.run(["xset", "q"], stdout=subprocess.PIPE, text=True, check=True).stdout
    m = re.search(r"Num Lock:\s+(on|off)", out)
    return m is not None and m.group(1) == "on"


def windows_named(title):
    out = subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    return [line.split()[0] for line in out.splitlines() if f'"{title}"' in line]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


def send_delete_window(window):
    """The title bar's close as a window manager sends it: WM_DELETE_WINDOW."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        return
    event = (ctypes.c_long * 24)()  # an XEvent is 24 longs
    message = ClientMessage.from_buffer(event)
    message.type = 33  # ClientMessage
    message.window = window
    message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    message.format = 32
    message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XSync(display, 0)
    x.XCloseDisplay(display)


def perform(words, keyboard):
    verb = words[0]
    if verb == "key":
        keyboard.key(words[1])
    elif verb in ("keydown", "keyup"):
        keyboard.send(words[1], verb == "keydown")
    elif verb == "move":
        xdotool("mousemove", words[1], words[2])
    elif verb == "sweep":
        x0, y0, x1, y1, count = (int(w) for w in words[1:6])
        args = []
        for i in range(1, count + 1):
            args += ["mousemove", str(x0 + (x1 - x0) * i // count), str(y0 + (y1 - y0) * i // count)]
        # One xdotool run makes the moves as fast as the server takes them.
        for start in range(0, len(args), 3000):
            xdotool(*args[start:start + 3000])
    elif verb in ("down", "up"):
        xdotool("mouse" + verb, words[1])
    elif verb == "numlock":
        if numlock_on() != (words[1] == "on"):
            keyboard.key("Num_Lock")
    elif verb == "close":
        title = " ".join(words[1:])
        for wid in windows_named(title):
            send_delete_window(int(wid, 16))
    # Give the server time to deliver what was made.
    subprocess.run(["xdotool", "sleep", "0.05"], check=False)


def report_failure(directory, text):
    path = os.path.join(directory, "failed")
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.rename(path + ".tmp", path)


def main():
    directory = sys.argv[1]
    try:
        return serve(directory)
    except Exception:  # what ends the agent ends the suite's cases too
        text = traceback.format_exc()
        sys.stderr.write(text)
        report_failure(directory, "the input agent failed:\n" + text)
        return 1


def serve(directory):
    keyboard = Keyboard()
    if not keyboard.display:
        raise RuntimeError(f"cannot open the display {os.environ.get('DISPLAY')!r}")
    number = 0
    deadline = time.monotonic() + 1800
    while time.monotonic() < deadline:
        request = os.path.join(directory, f"request-{number}")
        if not os.path.exists(request):
            time.sleep(0.005)
            continue
        with open(request) as f:
            words = f.read().split()
        if words and words[0] == "stop":
            return 0
        if words:
            perform(words, keyboard)
        done = os.path.join(directory, f"done-{number}")
        with open(done + ".tmp", "w") as f:
            f.write("ok\n")
        os.rename(done + ".tmp", done)
        number += 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
