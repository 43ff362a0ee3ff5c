// Where a framed window goes and how big it is under the window manager
// (window_manager.cpp) or with the emulated Windows frame on a bare X
// server, what the manager then makes of it, and its state as the X server
// holds it.
//
// [X] under a manager, a window within its work area; a manager that did not
//     tell its frame: the frame it drew (the client's top-level parent) is
//     the frame once the window is mapped, and the window is moved and sized
//     so that all of it lies in the work area
// [X] a frame the manager changes after the map (a late _NET_FRAME_EXTENTS,
//     or its frame window sized anew): the window is fitted again; a move
//     is left as the user made it
// [X] a hidden window is withdrawn from the manager before it may be shown
//     again (ICCCM: the manager has removed WM_STATE or set it Withdrawn)
// [X] a window's iconic and maximised state as the server holds it
//
// Windows draws the frame itself, so the shell asks for the outer rectangle
// and gets a client area inside it. An X window is the client area alone.
// With no manager the driver accounts for the frame that Windows would draw.
// With a manager, the manager's frame is the frame: the outer rectangle asked
// for is where the manager puts its frame (ICCCM's north-west gravity places
// the frame's corner at the position the window asks for), and the client
// area is what the manager's frame leaves of it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <SDL_syswm.h>

#include <chrono>
#include <thread>

#include "platform/sdl/driver.h"

namespace {

using sdl_driver::readCardinals;
using sdl_driver::runningManager;
using sdl_driver::state;
using window_frame::Frame;

// How long a manager may take to let go of a hidden window. It does so
// within milliseconds; one that has just started, on a new system, can be
// seconds late.
constexpr int kWithdrawAnswerMs = 20000;

// A manager keeps the windows that can be sized by the user, and every
// overlapped one, within its work area, as Windows keeps them within its
// largest tracking size; a popup without a sizing frame may be as large as
// it asks. (The driver makes no child windows.)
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

}  // namespace

namespace sdl_driver {

ClientPlacement placeFramedWindow(DWORD style, int x, int y, int width, int height) {
    ClientPlacement placement = {};
    const Frame* manager = managerFrameOf(style);
    const Frame frame = manager != nullptr ? *manager : window_frame::frameOf(style);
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
    if (xWindowStateOf(native->xWindow).maximised) return;
    const Window client = static_cast<Window>(native->xWindow);
    Window top = 0;
    DrawnFrame drawn = {};
    if (!readDrawnFrame(display, client, &top, &drawn)) return;
    // Some managers change the frame after the map (fluxbox adds its bottom
    // handle a moment later): its frame window's changes are followed, and a
    // frame that changes is fitted again (frameWindowChanged).
    sdl_driver::WindowManagerState& manager = state().manager;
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
    // client asks to be. The size comes back as a window event, and so as
    // the window's state.
    XMoveResizeWindow(display, client, x, y, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height));
    XFlush(display);
}

void noteFrameChange(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    const sdl_driver::WindowManagerState& manager = state().manager;
    const bool frameWindow = event.type == ConfigureNotify && manager.followedFrame != 0 &&
                             event.xconfigure.window == manager.followedFrame;
    const bool extents = event.type == PropertyNotify && manager.followedClient != 0 &&
                         event.xproperty.window == manager.followedClient &&
                         event.xproperty.atom ==
                             XInternAtom(event.xproperty.display, "_NET_FRAME_EXTENTS", False);
    if (!frameWindow && !extents) return;
    WindowRecord* window = win32_core::findWindow([&manager](WindowRecord* candidate) {
        return nativeOf(candidate)->xWindow == manager.followedClient;
    });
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
XWindowState xWindowStateOf(std::uintptr_t xWindow) {
    XWindowState managed = {false, false};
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

}  // namespace sdl_driver
