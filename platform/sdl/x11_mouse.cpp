// Mouse buttons from the X server's own events, where SDL runs on X11.
//
// The window never captures the mouse. X still hands a window the release of
// a button pressed in it, wherever the pointer is then; SDL, not capturing,
// loses such a release and goes on believing the button is held, so that its
// next press in the window is lost as well. Taken from the X events instead, a
// release outside the client area is dropped as the real platform drops it,
// the next press arrives, and the buttons held are known for every move.
// Moves still come from SDL, which reads them from the input extension.
#include <SDL_syswm.h>

#include "platform/sdl/window_records.h"

namespace {

using sdl_layer::WindowRecord;

WindowRecord* windowOfNative(::Window native) {
    for (WindowRecord* window : sdl_layer::liveWindows) {
        if (window != nullptr && window->nativeWindow == static_cast<std::uintptr_t>(native)) {
            return window;
        }
    }
    return nullptr;
}

// The buttons held as the server last reported them, as MK_ bits.
WPARAM heldButtons = 0;

WPARAM buttonBits(unsigned int state) {
    WPARAM bits = 0;
    if (state & Button1Mask) bits |= MK_LBUTTON;
    if (state & Button2Mask) bits |= MK_MBUTTON;
    if (state & Button3Mask) bits |= MK_RBUTTON;
    return bits;
}

WPARAM modifierBits(unsigned int state) {
    WPARAM bits = 0;
    if (state & ShiftMask) bits |= MK_SHIFT;
    if (state & ControlMask) bits |= MK_CONTROL;
    return bits;
}

void translateButton(const XButtonEvent& event) {
    WindowRecord* window = windowOfNative(event.window);
    if (window == nullptr) return;
    const bool down = event.type == ButtonPress;
    unsigned int mask = 0;
    UINT message = 0;
    switch (event.button) {
        case Button1: mask = Button1Mask; message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case Button2: mask = Button2Mask; message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case Button3: mask = Button3Mask; message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        default: return;  // the wheel and extra buttons have no messages here
    }
    // The server reports the state before the event; the message carries it after.
    const unsigned int state = down ? (event.state | mask) : (event.state & ~mask);
    heldButtons = buttonBits(state);
    if (!sdl_layer::insideClientArea(window, event.x, event.y)) return;
    sdl_layer::postToWindow(window, message, heldButtons | modifierBits(state),
                            MAKELPARAM(event.x, event.y));
}

}  // namespace

namespace sdl_layer {

void enableNativeMouse() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

void recordNativeWindow(WindowRecord* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdlWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        window->nativeWindow = static_cast<std::uintptr_t>(info.info.x11.window);
    }
}

WPARAM nativeHeldButtons() { return heldButtons; }

void setNativeHeldButtons(WPARAM buttons) { heldButtons = buttons; }


void markNativeFullscreen(WindowRecord* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // SDL tells only a running window manager that the window is fullscreen,
    // and a popup that needs no mode change is not SDL-fullscreen at all; the
    // state is written on the window itself before it is mapped, so that it
    // holds with or without a window manager.
    Display* display = info.info.x11.display;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, info.info.x11.window, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&fullscreen), 1);
    XFlush(display);
}

void translateNativeEvent(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    switch (event.type) {
        case ButtonPress:
        case ButtonRelease: translateButton(event.xbutton); return;
        default: return;
    }
}

}  // namespace sdl_layer

