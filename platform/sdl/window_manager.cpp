// The window manager that runs on the X server, and what it tells: whether
// one runs, the frame it draws around a window of each kind, the work area
// it leaves. Where a window goes under it is managed_window.cpp's.
//
// [X] a window manager recognised as EWMH asks (_NET_SUPPORTING_WM_CHECK on
//     the root, naming a window that names itself), looked up for every window
// [X] its frame around a decorated window, asked of it with
//     _NET_REQUEST_FRAME_EXTENTS on an unmapped window of the same kind
//     (sizable or not) and kept until another manager runs
// [X] the work area it leaves on the current desktop (_NET_WORKAREA)
// [X] with no manager, the frame of platform/window_frame.h
// [X] a manager that does not answer _NET_REQUEST_FRAME_EXTENTS (seen from
//     a configure request it passes on after it, with no fixed wait), asked
//     once: its frame is taken as none until the window is mapped
// [X] no work area named (weston's XWayland): the screen is the work area
// [ ] several screens: the work area is the current desktop's, whole
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <SDL_syswm.h>

#include <chrono>

#include "platform/sdl/driver.h"

namespace {

using sdl_driver::readCardinals;
using sdl_driver::runningManager;
using sdl_driver::state;
using window_frame::Frame;

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// How long a manager may take to tell its frame. A running manager answers
// within a few milliseconds, but on a busy machine it can take far longer; one
// that says it answers (_NET_SUPPORTED) and never does costs this once per kind.
constexpr int kFrameAnswerMs = 2000;
constexpr int kFrameAskAgainMs = 250;

// Whether the manager answered the request. It handles what clients ask in
// the order they asked it, so a configure request sent right after the frame
// request comes back (as the probe's ConfigureNotify: managers pass such a
// request on for a window they do not manage) only once the frame request
// has been dealt with: no extents by then means none will come (fluxbox
// lists the request and never answers it). The deadline is for a manager
// that passes on neither; the request is sent again while none comes, since
// a manager that has only just started (openbox, the first time on a new
// system) drops the first requests instead of answering them late.
bool askAndWaitForFrameExtents(Display* display, Window window, Atom extents, XEvent* request) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kFrameAnswerMs);
    auto nextAsk = Clock::now();
    unsigned int probeSize = 100;
    for (;;) {
        if (Clock::now() >= nextAsk) {
            XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, request);
            // A size the probe does not have yet, so that the server tells it.
            ++probeSize;
            XResizeWindow(display, window, probeSize, probeSize);
            XFlush(display);
            nextAsk = Clock::now() + std::chrono::milliseconds(kFrameAskAgainMs);
        }
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, PropertyNotify, &event)) {
            if (event.xproperty.atom == extents) return true;
        }
        bool passedOn = false;
        while (XCheckTypedWindowEvent(display, window, ConfigureNotify, &event)) {
            passedOn = passedOn || event.xconfigure.width == static_cast<int>(probeSize);
        }
        if (passedOn) {
            // Its answer, had there been one, came before: look once more.
            while (XCheckTypedWindowEvent(display, window, PropertyNotify, &event)) {
                if (event.xproperty.atom == extents) return true;
            }
            return false;
        }
        const auto now = Clock::now();
        if (now >= deadline) return false;
        const auto until = nextAsk < deadline ? nextAsk : deadline;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left) + 1);
        XEventsQueued(display, QueuedAfterReading);
    }
}

bool managerSupports(Display* display, const char* name) {
    const Atom wanted = XInternAtom(display, name, False);
    constexpr int kMostAtoms = 1024;
    static long atoms[kMostAtoms];
    const int count = readCardinals(display, DefaultRootWindow(display),
                                    XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, atoms,
                                    kMostAtoms);
    for (int i = 0; i < count; ++i) {
        if (static_cast<Atom>(atoms[i]) == wanted) return true;
    }
    return false;
}

// Asks the manager which frame it would draw around a normal window of this
// kind, on a window that is never mapped; false when it does not tell.
bool askManagerFrame(Display* display, bool sizable, Frame* frame) {
    *frame = Frame{0, 0, 0, 0};
    // A manager that cannot tell places its frame as it likes.
    if (!managerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) return false;
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask | StructureNotifyMask);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, probe, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&normal), 1);
    if (!sizable) {
        // As SDL marks a window that cannot be resized; managers draw no
        // sizing handle for it.
        XSizeHints hints = {};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = 100;
        hints.min_height = hints.max_height = 100;
        XSetWMNormalHints(display, probe, &hints);
    }
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    long values[4] = {0, 0, 0, 0};
    const bool told = askAndWaitForFrameExtents(display, probe, extents, &request) &&
                      readCardinals(display, probe, extents, XA_CARDINAL, values, 4) == 4;
    if (told) {
        // The property lists left, right, top, bottom.
        *frame = Frame{static_cast<int>(values[0]), static_cast<int>(values[2]),
                       static_cast<int>(values[1]), static_cast<int>(values[3])};
    }
    XDestroyWindow(display, probe);
    XFlush(display);
    return told;
}
}  // namespace

namespace sdl_driver {

int readCardinals(Display* display, Window window, Atom property, Atom type, long* out,
                  int most) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    const int status = XGetWindowProperty(display, window, property, 0, most, False, type,
                                          &actualType, &actualFormat, &count, &remaining, &data);
    XSync(display, False);
    XSetErrorHandler(previous);
    int taken = 0;
    if (status == Success && data != nullptr && actualType == type && actualFormat == 32) {
        // Xlib hands 32-bit items back as longs.
        const long* items = reinterpret_cast<const long*>(data);
        for (; taken < static_cast<int>(count) && taken < most; ++taken) out[taken] = items[taken];
    }
    if (data != nullptr) XFree(data);
    return taken;
}
Window runningManager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    long rootNames = 0;
    if (readCardinals(display, DefaultRootWindow(display), check, XA_WINDOW, &rootNames, 1) != 1) {
        return 0;
    }
    // A manager that ended leaves the root's property behind; its window, gone,
    // no longer names itself.
    long selfNames = 0;
    const Window named = static_cast<Window>(rootNames);
    if (readCardinals(display, named, check, XA_WINDOW, &selfNames, 1) != 1) return 0;
    return static_cast<Window>(selfNames) == named ? named : 0;
}
const Frame* managerFrameOf(DWORD style) {
    Display* display = sdl_driver::xDisplay();
    if (display == nullptr) return nullptr;
    sdl_driver::WindowManagerState& manager = state().manager;
    const Window running = runningManager(display);
    if (running != manager.checkWindow) {
        manager = sdl_driver::WindowManagerState{};
        manager.checkWindow = running;
    }
    if (running == 0) return nullptr;
    // A window without a caption is made borderless, and managers draw
    // nothing around it.
    static const Frame kNone = {0, 0, 0, 0};
    if ((style & WS_CAPTION) != WS_CAPTION) return &kNone;
    const int kind = (style & WS_THICKFRAME) != 0 ? 1 : 0;
    if (!manager.frameKnown[kind]) {
        // A manager that does not tell is not asked again: until a window of
        // the kind has been mapped, its frame is taken as none, and then as
        // the frame drawn around that window.
        if (!manager.untold && !askManagerFrame(display, kind == 1, &manager.frames[kind])) {
            manager.untold = true;
        }
        manager.frameKnown[kind] = !manager.untold;
    }
    return &manager.frames[kind];
}
SDL_Rect workArea(Display* display) {
    const Window root = DefaultRootWindow(display);
    SDL_Rect area = {0, 0, DisplayWidth(display, DefaultScreen(display)),
                     DisplayHeight(display, DefaultScreen(display))};
    long desktop = 0;
    readCardinals(display, root, XInternAtom(display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL,
                  &desktop, 1);
    constexpr int kMostDesktops = 64;
    long areas[4 * kMostDesktops] = {};
    const int count = readCardinals(display, root, XInternAtom(display, "_NET_WORKAREA", False),
                                    XA_CARDINAL, areas, 4 * kMostDesktops);
    const long index = desktop >= 0 && 4 * desktop + 4 <= count ? 4 * desktop : 0;
    if (count >= index + 4 && areas[index + 2] > 0 && areas[index + 3] > 0) {
        area = SDL_Rect{static_cast<int>(areas[index]), static_cast<int>(areas[index + 1]),
                        static_cast<int>(areas[index + 2]), static_cast<int>(areas[index + 3])};
    }
    return area;
}
void followFrameWindow(SDL_Window* sdlWindow, Window frameWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The frame window is the manager's and may be gone already.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    XSelectInput(info.info.x11.display, frameWindow, StructureNotifyMask);
    XSync(info.info.x11.display, False);
    XSetErrorHandler(previous);
}

window_frame::Frame frameOfWindow(DWORD style) {
    const Frame* manager = managerFrameOf(style);
    return manager != nullptr ? *manager : window_frame::frameOf(style);
}
bool windowManagerRuns() {
    Display* display = xDisplay();
    return display != nullptr && runningManager(display) != 0;
}

}  // namespace sdl_driver
