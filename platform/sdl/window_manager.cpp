// Where a framed window goes and how big it is: with the emulated Windows
// frame on a bare X server, or within the frame of the window manager that
// runs there.
//
// [X] a window manager recognised as EWMH asks (_NET_SUPPORTING_WM_CHECK on
//     the root, naming a window that names itself), looked up for every window
// [X] its frame around a decorated window, asked of it with
//     _NET_REQUEST_FRAME_EXTENTS on an unmapped window of the same kind
//     (sizable or not) and kept until another manager runs
// [X] the work area it leaves on the current desktop (_NET_WORKAREA)
// [X] with no manager, the frame of platform/window_frame.h, and a window no
//     larger than Windows' largest tracking size
// [X] a manager that does not answer _NET_REQUEST_FRAME_EXTENTS (seen from
//     a configure request it passes on after it, with no fixed wait), asked
//     once: its frame is taken as none until the window is mapped; then the
//     frame it drew (the client's top-level parent) is the frame, and the
//     window is moved and sized so that all of it lies in the work area
// [X] a frame the manager changes after the map (a late _NET_FRAME_EXTENTS,
//     or its frame window sized anew): the window is fitted again; a move
//     is left as the user made it
// [X] no work area named (weston's XWayland): the screen is the work area
// [X] a hidden window is withdrawn from the manager before it may be shown
//     again (ICCCM: the manager has removed WM_STATE or set it Withdrawn)
// [X] a window's iconic and maximised state as the server holds it
// [ ] several screens: the work area is the current desktop's, whole
//
// Windows draws the frame itself, so the shell asks for the outer rectangle
// and gets a client area inside it. An X window is the client area alone.
// With no manager the layer accounts for the frame that Windows would draw.
// With a manager, the manager's frame is the frame: the outer rectangle asked
// for is where the manager puts its frame (ICCCM's north-west gravity places
// the frame's corner at the position the window asks for), and the client
// area is what the manager's frame leaves of it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <SDL_syswm.h>

#include <chrono>
#include <thread>

#include "platform/sdl/layer.h"

namespace {

using sdl_layer::state;
using window_frame::Frame;

// How long a manager may take to tell its frame. A running manager answers
// within a few milliseconds, but on a busy machine it can take far longer; one
// that says it answers (_NET_SUPPORTED) and never does costs this once per kind.
constexpr int kFrameAnswerMs = 2000;
constexpr int kFrameAskAgainMs = 250;
// How long a manager may take to let go of a hidden window. It does so
// within milliseconds; one that has just started, on a new system, can be
// seconds late.
constexpr int kWithdrawAnswerMs = 20000;

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The value of a window property of 32-bit items, or 0 items when the window
// has none (or is gone: a manager's check window may be stale).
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

// The manager's check window, 0 when no manager runs.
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

// The manager's frame for a window of this style, or null when no manager runs.
const Frame* managerFrameOf(DWORD style) {
    Display* display = sdl_layer::xDisplay();
    if (display == nullptr) return nullptr;
    sdl_layer::ManagerState& manager = state().manager;
    const Window running = runningManager(display);
    if (running != manager.checkWindow) {
        manager = sdl_layer::ManagerState{};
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

// The work area of the current desktop, the whole screen when the manager
// names none.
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

// Windows limits the windows that can be sized by the user, and every
// overlapped one, to its largest tracking size; a popup without a sizing
// frame may be as large as it asks. (The layer makes no child windows.)
bool limitedByTracking(DWORD style) {
    return (style & WS_THICKFRAME) != 0 || (style & WS_POPUP) == 0;
}

int clampInto(int position, int size, int start, int length) {
    if (position + size > start + length) position = start + length - size;
    return position < start ? start : position;
}

// The frame a manager drew around a mapped client, where its outer corner
// is and the client's size.
struct DrawnFrame {
    Frame frame;
    int outerX;
    int outerY;
    int clientWidth;
    int clientHeight;
};

// Reads the frame from the manager's _NET_FRAME_EXTENTS, else from the
// geometry of its top-level window (the client's top-level parent).
bool readDrawnFrame(Display* display, Window client, Window* top, DrawnFrame* drawn) {
    *top = client;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, *top, &root, &parent, &children, &count) == 0) return false;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        *top = parent;
    }
    XWindowAttributes outer = {};
    XWindowAttributes inner = {};
    if (XGetWindowAttributes(display, *top, &outer) == 0 ||
        XGetWindowAttributes(display, client, &inner) == 0) {
        return false;
    }
    *drawn = DrawnFrame{{0, 0, 0, 0}, outer.x, outer.y, inner.width, inner.height};
    long extents[4] = {0, 0, 0, 0};
    const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    int clientX = 0;
    int clientY = 0;
    Window child = 0;
    XTranslateCoordinates(display, client, DefaultRootWindow(display), 0, 0, &clientX, &clientY,
                          &child);
    Frame& frame = drawn->frame;
    if (readCardinals(display, client, extentsAtom, XA_CARDINAL, extents, 4) == 4) {
        frame = Frame{static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                      static_cast<int>(extents[1]), static_cast<int>(extents[3])};
        drawn->outerX = clientX - frame.left;
        drawn->outerY = clientY - frame.top;
    } else if (*top != client) {
        const int border = outer.border_width;
        frame.left = clientX - outer.x;
        frame.top = clientY - outer.y;
        frame.right = outer.width + 2 * border - inner.width - frame.left;
        frame.bottom = outer.height + 2 * border - inner.height - frame.top;
    } else {
        drawn->outerX = clientX;
        drawn->outerY = clientY;
    }
    return true;
}

// Has SDL's connection, whose events the pump reads, hear of the frame
// window's changes of size and place.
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

}  // namespace

namespace sdl_layer {

window_frame::Frame frameOfWindow(DWORD style) {
    const Frame* manager = managerFrameOf(style);
    return manager != nullptr ? *manager : window_frame::frameOf(style);
}

ClientPlacement placeFramedWindow(DWORD style, int x, int y, int width, int height) {
    ClientPlacement placement = {};
    const Frame* manager = managerFrameOf(style);
    const Frame frame = manager != nullptr ? *manager : window_frame::frameOf(style);
    SDL_Rect screen = {0, 0, 0, 0};
    if (limitedByTracking(style) && SDL_GetDisplayBounds(0, &screen) == 0) {
        const window_frame::Size most = window_frame::largestTrackingSize(screen.w, screen.h);
        if (width > most.width) width = most.width;
        if (height > most.height) height = most.height;
    }
    placement.windowsWidth = width - frame.left - frame.right;
    placement.windowsHeight = height - frame.top - frame.bottom;
    if (manager != nullptr) {
        // The manager keeps every window within the work area it leaves:
        // asked larger, it shrinks; it is moved into the area where it would
        // reach past it.
        const SDL_Rect area = workArea(xDisplay());
        if (limitedByTracking(style)) {
            if (width > area.w) width = area.w;
            if (height > area.h) height = area.h;
        }
        placement.x = clampInto(x, width, area.x, area.w);
        placement.y = clampInto(y, height, area.y, area.h);
    } else {
        placement.x = x + frame.left;
        placement.y = y + frame.top;
    }
    placement.width = width - frame.left - frame.right;
    placement.height = height - frame.top - frame.bottom;
    // SDL has no empty windows: a frame that eats the whole rectangle still
    // leaves one pixel.
    if (placement.width < 1) placement.width = 1;
    if (placement.height < 1) placement.height = 1;
    return placement;
}

bool windowManagerRuns() {
    Display* display = xDisplay();
    return display != nullptr && runningManager(display) != 0;
}

void fitFrameIntoWorkArea(WindowRecord* window) {
    Display* display = xDisplay();
    NativeWindow* native = nativeOf(window);
    if (display == nullptr || native->xWindow == 0 || window->fullscreen ||
        (window->style & WS_CAPTION) != WS_CAPTION) {
        return;
    }
    if (runningManager(display) == 0) return;
    // A maximised window wears the manager's maximised frame (xfwm4 drops
    // its borders then): no frame for later windows, and the manager's
    // business to place.
    if (managedStateOf(native->xWindow).maximised) return;
    const Window client = static_cast<Window>(native->xWindow);
    Window top = 0;
    DrawnFrame drawn = {};
    if (!readDrawnFrame(display, client, &top, &drawn)) return;
    // Some managers change the frame after the map (fluxbox adds its bottom
    // handle a moment later): its frame window's changes are followed, and a
    // frame that changes is fitted again (frameWindowChanged).
    sdl_layer::ManagerState& manager = state().manager;
    if (top != client && manager.followedFrame != top) {
        followFrameWindow(native->sdlWindow, top);
        // Read again: a change made before the frame window was followed
        // sends nothing now.
        if (!readDrawnFrame(display, client, &top, &drawn)) return;
    }
    manager.followedFrame = top != client ? top : 0;
    manager.followedClient = client;
    manager.fittedFrame = drawn.frame;
    // Later windows of this kind, and AdjustWindowRectEx, take the frame drawn.
    const int kind = (window->style & WS_THICKFRAME) != 0 ? 1 : 0;
    manager.frames[kind] = drawn.frame;
    manager.frameKnown[kind] = true;

    const Frame& frame = drawn.frame;
    const SDL_Rect area = workArea(display);
    int width = drawn.clientWidth;
    int height = drawn.clientHeight;
    if (limitedByTracking(window->style)) {
        if (width + frame.left + frame.right > area.w) width = area.w - frame.left - frame.right;
        if (height + frame.top + frame.bottom > area.h) height = area.h - frame.top - frame.bottom;
    }
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    const int x = clampInto(drawn.outerX, width + frame.left + frame.right, area.x, area.w);
    const int y = clampInto(drawn.outerY, height + frame.top + frame.bottom, area.y, area.h);
    if (width == drawn.clientWidth && height == drawn.clientHeight && x == drawn.outerX &&
        y == drawn.outerY) {
        return;
    }
    // North-west gravity: the manager puts its frame's corner where the
    // client asks to be. The size comes back as a window event, and so as WM_SIZE.
    XMoveResizeWindow(display, client, x, y, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height));
    XFlush(display);
}

void noteFrameChange(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    const sdl_layer::ManagerState& manager = state().manager;
    const bool frameWindow = event.type == ConfigureNotify && manager.followedFrame != 0 &&
                             event.xconfigure.window == manager.followedFrame;
    const bool extents = event.type == PropertyNotify && manager.followedClient != 0 &&
                         event.xproperty.window == manager.followedClient &&
                         event.xproperty.atom ==
                             XInternAtom(event.xproperty.display, "_NET_FRAME_EXTENTS", False);
    if (!frameWindow && !extents) return;
    WindowRecord* window = nullptr;
    for (std::size_t i = 0; i < win32_core::kMaxWindows && window == nullptr; ++i) {
        WindowRecord* candidate = win32_core::windows()[i];
        if (candidate != nullptr && candidate->native != nullptr &&
            nativeOf(candidate)->xWindow == manager.followedClient) {
            window = candidate;
        }
    }
    // Only a new frame is fitted again, never a move: the user may put the
    // window partly off the screen, as on Windows. Neither is a window the
    // manager has made maximised or minimised (its frame changes with that).
    if (window == nullptr || !nativeOf(window)->shown || window->minimised || window->maximised) {
        return;
    }
    Display* display = xDisplay();
    Window top = 0;
    DrawnFrame drawn = {};
    if (display == nullptr ||
        !readDrawnFrame(display, static_cast<Window>(manager.followedClient), &top, &drawn)) {
        return;
    }
    const Frame& was = manager.fittedFrame;
    if (drawn.frame.left == was.left && drawn.frame.top == was.top &&
        drawn.frame.right == was.right && drawn.frame.bottom == was.bottom) {
        return;
    }
    fitFrameIntoWorkArea(window);
}

ManagedState managedStateOf(std::uintptr_t xWindow) {
    ManagedState managed = {false, false};
    Display* display = xDisplay();
    if (display == nullptr || xWindow == 0) return managed;
    const Window window = static_cast<Window>(xWindow);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    long iccState = WithdrawnState;
    if (readCardinals(display, window, wmState, wmState, &iccState, 1) == 1 &&
        iccState == IconicState) {
        managed.iconic = true;
    }
    constexpr int kMostStates = 32;
    long atoms[kMostStates] = {};
    const int count = readCardinals(display, window, XInternAtom(display, "_NET_WM_STATE", False),
                                    XA_ATOM, atoms, kMostStates);
    const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    bool maximisedVertically = false;
    bool maximisedHorizontally = false;
    for (int i = 0; i < count; ++i) {
        const Atom atom = static_cast<Atom>(atoms[i]);
        if (atom == hidden) managed.iconic = true;
        if (atom == vertical) maximisedVertically = true;
        if (atom == horizontal) maximisedHorizontally = true;
    }
    managed.maximised = maximisedVertically && maximisedHorizontally;
    return managed;
}

void waitUntilWithdrawn(SDL_Window* sdlWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    if (runningManager(display) == 0) return;
    // A window mapped again while the manager still holds it from before is
    // taken by the manager as one it already manages, and never mapped: SDL
    // would then wait for its map for ever. So the show waits here until the
    // manager has let go (WM_STATE gone or Withdrawn), as ICCCM asks of a
    // client that maps a withdrawn window again.
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kWithdrawAnswerMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Only a window the manager still shows is held: an iconic one is
        // mapped again by the manager itself when it is shown (ICCCM), and
        // some managers never withdraw an iconic window that is hidden.
        long iccState = WithdrawnState;
        const bool held =
            readCardinals(display, info.info.x11.window, wmState, wmState, &iccState, 1) == 1 &&
            iccState == NormalState;
        if (!held) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reportFailure("ShowWindow", "the window manager did not let go of the hidden window");
}

}  // namespace sdl_layer
