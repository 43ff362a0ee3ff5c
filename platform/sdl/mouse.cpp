// The mouse: SDL's motion and button events and the X server's button events
// into the core's mouse input, and the cursor.
//
// [X] the pointer's moves in client coordinates, with Shift and Control; on
//     a scaled desktop in the program's units, the pointer followed in
//     device pixels (the core keeps the buttons held and makes the messages)
// [X] left, right and middle button down and up, over the client area only
// [X] no capture: nothing comes from outside the client area, not even the
//     release of a button pressed inside; the pointer is held by the window
//     from a press in it until its last button is let go, so that nothing
//     else (a manager's frame) takes the drag
// [X] the cursor shown or hidden as the core's display counter says
// [ ] the wheel, extra buttons, double clicks (CS_DBLCLKS is ignored)
// [ ] capture, hover and leave tracking
//
// The window never captures the mouse. X still hands a window the release of
// a button pressed in it, wherever the pointer is then; SDL, not capturing,
// loses such a release and goes on believing the button is held, so that its
// next press in the window is lost as well. Taken from the X events instead, a
// release outside the client area is dropped as Windows drops it, the next
// press arrives, and the buttons held are known for every move (a release
// outside that X does not report shows in the state of the crossing back in).
// Moves still come from SDL, which reads them from the input extension; SDL
// clamps a point outside to the window's edge, so the true point is followed
// through SDL's relative motion and a move outside is dropped. Where SDL does
// not run on X11, its own buttons are used.
#include <SDL_syswm.h>

#include "platform/sdl/driver.h"

namespace {

using sdl_driver::WindowRecord;
using win32_core::MouseButton;
using win32_core::PointerModifiers;

unsigned sdlButtons(Uint32 buttons) {
    unsigned held = 0;
    if (buttons & SDL_BUTTON_LMASK) held |= win32_core::kLeftButton;
    if (buttons & SDL_BUTTON_RMASK) held |= win32_core::kRightButton;
    if (buttons & SDL_BUTTON_MMASK) held |= win32_core::kMiddleButton;
    return held;
}

PointerModifiers sdlModifiers() {
    const SDL_Keymod modifiers = SDL_GetModState();
    return PointerModifiers{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0};
}

unsigned xButtons(unsigned int xState) {
    unsigned held = 0;
    if (xState & Button1Mask) held |= win32_core::kLeftButton;
    if (xState & Button2Mask) held |= win32_core::kMiddleButton;
    if (xState & Button3Mask) held |= win32_core::kRightButton;
    return held;
}

PointerModifiers xModifiers(unsigned int xState) {
    return PointerModifiers{(xState & ShiftMask) != 0, (xState & ControlMask) != 0};
}

// The pointer is followed in device pixels; the program hears of it in its
// units (desktop_scale.cpp).
void pointerInUnits(WindowRecord* window, int x, int y, PointerModifiers modifiers) {
    win32_core::pointerInput(window, sdl_driver::toUnits(x), sdl_driver::toUnits(y), modifiers);
}

void buttonInUnits(WindowRecord* window, MouseButton button, bool down, bool overClient, int x,
                   int y, PointerModifiers modifiers) {
    win32_core::buttonInput(window, button, down, overClient, sdl_driver::toUnits(x),
                            sdl_driver::toUnits(y), modifiers);
}

WindowRecord* windowOfNative(::Window native) {
    return win32_core::findWindow([native](WindowRecord* window) {
        return sdl_driver::nativeOf(window)->xWindow == static_cast<std::uintptr_t>(native);
    });
}

// A drag that starts in the client area stays the program's until its last
// button is let go, as X's own grab of a press would keep it: a manager that
// watches the pointer over its frame (fluxbox) would otherwise start moving
// the window as the drag passes over the title bar. What the pointer does
// outside the client area is still dropped on its way to the program.
void holdPointer(const XButtonEvent& event, unsigned int buttonsAfter) {
    constexpr unsigned int kButtons = Button1Mask | Button2Mask | Button3Mask;
    if ((buttonsAfter & kButtons) == 0) {
        XUngrabPointer(event.display, event.time);
        XFlush(event.display);
        return;
    }
    if (event.type != ButtonPress || (event.state & kButtons) != 0) return;
    // On the connection the window's events come by (SDL's), so that they
    // keep coming there; the window's own events still reach it as it
    // selected them.
    XGrabPointer(event.display, event.window, True,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                     LeaveWindowMask,
                 GrabModeAsync, GrabModeAsync, None, None, event.time);
    XFlush(event.display);
}

void translateXButton(const XButtonEvent& event) {
    WindowRecord* window = windowOfNative(event.window);
    if (window == nullptr) return;
    const bool down = event.type == ButtonPress;
    unsigned int mask = 0;
    MouseButton button = win32_core::kLeftButton;
    switch (event.button) {
        case Button1: mask = Button1Mask; button = win32_core::kLeftButton; break;
        case Button2: mask = Button2Mask; button = win32_core::kMiddleButton; break;
        case Button3: mask = Button3Mask; button = win32_core::kRightButton; break;
        default: return;  // the wheel and extra buttons have no messages here
    }
    // The server reports the state before the event.
    const unsigned int after = down ? (event.state | mask) : (event.state & ~mask);
    holdPointer(event, after);
    win32_core::buttonsHeldInput(xButtons(event.state));
    buttonInUnits(window, button, down, sdl_driver::insideClientArea(window, event.x, event.y),
                  event.x, event.y, xModifiers(after));
}

// A button let go outside is not always reported to the window; the crossing
// back in carries what is held then. It carries the true point too, which
// SDL may have missed: a pointer that left with a button held was clamped to
// the window's edge, and SDL's move on the way back in (ahead of this) moves
// it from there by nothing.
void enterWindow(WindowRecord* window, const XCrossingEvent& event) {
    win32_core::buttonsHeldInput(xButtons(event.state));
    sdl_driver::NativeWindow* native = sdl_driver::nativeOf(window);
    const bool moved = !native->pointerKnown || native->pointerX != event.x ||
                       native->pointerY != event.y;
    native->pointerX = event.x;
    native->pointerY = event.y;
    native->pointerKnown = true;
    if (moved && sdl_driver::insideClientArea(window, event.x, event.y)) {
        pointerInUnits(window, event.x, event.y, xModifiers(event.state));
    }
}

}  // namespace

namespace sdl_driver {

bool insideClientArea(WindowRecord* window, int x, int y) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(nativeOf(window)->sdlWindow, &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

void translateMouseMotion(const SDL_MouseMotionEvent& event) {
    WindowRecord* window = windowFromSdlId(event.windowID);
    if (window == nullptr || nativeOf(window)->xWindow == 0) {
        win32_core::buttonsHeldInput(sdlButtons(event.state));
    }
    if (window == nullptr) return;
    NativeWindow* native = nativeOf(window);
    // Not captured: moves count only over the client area. SDL clamps a
    // pointer outside to the window's edge, but its relative motion is the
    // pointer's true one; a point off the edge is SDL's own and true.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(native->sdlWindow, &width, &height);
    const bool onEdge = event.x <= 0 || event.y <= 0 || event.x >= width - 1 || event.y >= height - 1;
    if (onEdge && native->pointerKnown) {
        native->pointerX += event.xrel;
        native->pointerY += event.yrel;
    } else {
        native->pointerX = event.x;
        native->pointerY = event.y;
    }
    native->pointerKnown = true;
    if (!insideClientArea(window, native->pointerX, native->pointerY)) return;
    pointerInUnits(window, native->pointerX, native->pointerY, sdlModifiers());
}

// Where the window's buttons come from X events, SDL's own are not used.
void translateMouseButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    MouseButton button = win32_core::kLeftButton;
    switch (event.button) {
        case SDL_BUTTON_LEFT: button = win32_core::kLeftButton; break;
        case SDL_BUTTON_RIGHT: button = win32_core::kRightButton; break;
        case SDL_BUTTON_MIDDLE: button = win32_core::kMiddleButton; break;
        default: return;
    }
    WindowRecord* window = windowFromSdlId(event.windowID);
    if (window != nullptr && nativeOf(window)->xWindow != 0) return;
    // SDL reports only what reaches the window, so where there is one the
    // point is its client area's.
    buttonInUnits(window, button, down, true, event.x, event.y, sdlModifiers());
}

void recordNativeWindow(WindowRecord* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(nativeOf(window)->sdlWindow, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        nativeOf(window)->xWindow = static_cast<std::uintptr_t>(info.info.x11.window);
    }
}

void translateXPointerEvent(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    switch (event.type) {
        case ButtonPress:
        case ButtonRelease: translateXButton(event.xbutton); return;
        case EnterNotify:
            if (WindowRecord* window = windowOfNative(event.xcrossing.window)) {
                enterWindow(window, event.xcrossing);
            }
            return;
        default: return;
    }
}

}  // namespace sdl_driver

namespace sdl_driver {

void showCursor(bool shown) {
    if (ensureVideo()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace sdl_driver
