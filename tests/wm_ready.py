#!/usr/bin/env python3
"""Waits until the window manager on DISPLAY manages windows, as a desktop's
manager does long before a user starts a program.

    wm_ready.py [--unanswered-frames] [SECONDS]

A manager names itself on the root window early in its start, but may not
yet act on what clients ask: openbox, started for the first time on a new
system, lets the first requests go unanswered. Here a probe window asks for
its frame (_NET_REQUEST_FRAME_EXTENTS, asked again until answered) and is
then mapped until the manager has taken it (WM_STATE Normal) and withdrawn
again until the manager has let it go. Exits 0 when all that happened within
SECONDS (default 60), 1 otherwise, saying what did not. With
--unanswered-frames the frame is not asked: the manager (fluxbox) lists the
request and never answers it.
"""
import ctypes
import sys
import time

SUBSTRUCTURE_MASKS = (1 << 19) | (1 << 20)
CLIENT_MESSAGE = 33
NORMAL_STATE = 1


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


def xlib():
    x = ctypes.CDLL("libX11.so.6")
    ulong, ptr = ctypes.c_ulong, ctypes.c_void_p
    x.XOpenDisplay.restype = ptr
    x.XDefaultRootWindow.restype = ulong
    x.XDefaultRootWindow.argtypes = [ptr]
    x.XCreateSimpleWindow.restype = ulong
    x.XCreateSimpleWindow.argtypes = [ptr, ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ulong, ulong]
    x.XInternAtom.restype = ulong
    x.XInternAtom.argtypes = [ptr, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ptr, ulong, ctypes.c_int, ctypes.c_long, ptr]
    x.XSync.argtypes = [ptr, ctypes.c_int]
    x.XMapWindow.argtypes = [ptr, ulong]
    x.XWithdrawWindow.argtypes = [ptr, ulong, ctypes.c_int]
    x.XDestroyWindow.argtypes = [ptr, ulong]
    x.XFree.argtypes = [ptr]
    x.XGetWindowProperty.argtypes = [ptr, ulong, ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ulong, ctypes.POINTER(ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ulong),
                                     ctypes.POINTER(ulong), ctypes.POINTER(ptr)]
    return x


def first_long(x, display, window, atom):
    kind, form = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x.XGetWindowProperty(display, window, atom, 0, 4, 0, 0, ctypes.byref(kind),
                         ctypes.byref(form), ctypes.byref(count), ctypes.byref(after),
                         ctypes.byref(data))
    value = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value and data else None
    if data:
        x.XFree(data)
    return value


def supports(x, display, root, name):
    """Whether the manager lists name in _NET_SUPPORTED."""
    kind, form = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x.XGetWindowProperty(display, root, x.XInternAtom(display, b"_NET_SUPPORTED", 0), 0, 4096,
                         0, 0, ctypes.byref(kind), ctypes.byref(form), ctypes.byref(count),
                         ctypes.byref(after), ctypes.byref(data))
    atoms = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[:count.value] if data else []
    if data:
        x.XFree(data)
    return x.XInternAtom(display, name, 0) in atoms


def wait_for(what, condition, deadline, again=None):
    """Polls condition until it holds; again() is called every half second."""
    last = time.monotonic()
    while time.monotonic() < deadline:
        if condition():
            return True
        if again is not None and time.monotonic() - last > 0.5:
            again()
            last = time.monotonic()
        time.sleep(0.005)
    print(f"wm_ready.py: the window manager did not {what}", file=sys.stderr)
    return False


def main():
    args = sys.argv[1:]
    ask_frames = "--unanswered-frames" not in args
    args = [a for a in args if a != "--unanswered-frames"]
    seconds = float(args[0]) if args else 60.0
    deadline = time.monotonic() + seconds
    x = xlib()
    display = x.XOpenDisplay(None)
    if not display:
        print("wm_ready.py: cannot open the display", file=sys.stderr)
        return 1
    root = x.XDefaultRootWindow(display)
    probe = x.XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0)
    extents = x.XInternAtom(display, b"_NET_FRAME_EXTENTS", 0)
    wm_state = x.XInternAtom(display, b"WM_STATE", 0)

    def ask_frame():
        event = (ctypes.c_long * 24)()
        message = ClientMessage.from_buffer(event)
        message.type = CLIENT_MESSAGE
        message.window = probe
        message.message_type = x.XInternAtom(display, b"_NET_REQUEST_FRAME_EXTENTS", 0)
        message.format = 32
        x.XSendEvent(display, root, 0, SUBSTRUCTURE_MASKS, ctypes.byref(event))
        x.XSync(display, 0)

    def state():
        x.XSync(display, 0)
        return first_long(x, display, probe, wm_state)

    ok = True
    if ask_frames and supports(x, display, root, b"_NET_REQUEST_FRAME_EXTENTS"):
        ask_frame()
        ok = wait_for("answer a frame request",
                      lambda: first_long(x, display, probe, extents) is not None, deadline,
                      ask_frame)
    ok = (ok and (x.XMapWindow(display, probe) or True)
          and wait_for("take a mapped window", lambda: state() == NORMAL_STATE, deadline)
          and (x.XWithdrawWindow(display, probe, 0) or True)
          and wait_for("let a withdrawn window go", lambda: state() in (None, 0), deadline))
    x.XDestroyWindow(display, probe)
    x.XSync(display, 0)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
