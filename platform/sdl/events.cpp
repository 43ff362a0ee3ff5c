// The event pump: SDL's events into window messages, and the two calls that
// pump, PeekMessageA and WaitMessage.
//
// [X] window events: size changes, minimise, maximise, restore as WM_SIZE;
//     the title bar's close as WM_SYSCOMMAND SC_CLOSE
// [X] keys (keyboard.cpp), the mouse (mouse.cpp), X events (mouse.cpp)
// [X] PeekMessageA with PM_REMOVE or PM_NOREMOVE and a message filter; it
//     never waits
// [X] WaitMessage blocks in SDL until something new is queued
// [X] WM_ACTIVATE when shown or hidden and when the keyboard focus comes or goes
// [ ] WM_SETFOCUS, WM_ACTIVATEAPP, WM_PAINT: not sent
// [ ] SDL_QUIT is not the program's business: closing goes through WM_CLOSE
//
// Taking a message first turns all pending SDL events into messages, so input
// and window events line up behind what was posted before them.
#include "platform/sdl/layer.h"

namespace {

using sdl_layer::WindowRecord;

void translateWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* window = sdl_layer::windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    const Uint32 flags = SDL_GetWindowFlags(window->sdlWindow);
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A minimised window reports its size with the restore.
            if (flags & SDL_WINDOW_MINIMIZED) return;
            sdl_layer::postToWindow(window, WM_SIZE,
                                    (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                                    MAKELPARAM(event.data1, event.data2));
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            sdl_layer::postToWindow(window, WM_SIZE, SIZE_MINIMIZED, 0);
            return;
        case SDL_WINDOWEVENT_MAXIMIZED:
            sdl_layer::postToWindow(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(width, height));
            return;
        case SDL_WINDOWEVENT_RESTORED:
            sdl_layer::postToWindow(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
            return;
        // The keyboard focus is what Windows calls the active window. A
        // show or hide has told already, at once, as Windows does; the
        // focus change a window manager makes of it comes later and is no
        // news then (nor is an event older than SDL's focus now).
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (SDL_GetTicks64() <= window->ownFocusInUntil) {
                window->ownFocusInUntil = 0;
                return;
            }
            if (!window->active && SDL_GetKeyboardFocus() == window->sdlWindow) {
                window->active = true;
                sdl_layer::postToWindow(window, WM_ACTIVATE, WA_ACTIVE, 0);
            }
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (SDL_GetTicks64() <= window->ownFocusOutUntil) {
                window->ownFocusOutUntil = 0;
                return;
            }
            if (window->active && SDL_GetKeyboardFocus() != window->sdlWindow) {
                window->active = false;
                sdl_layer::postToWindow(window, WM_ACTIVATE, WA_INACTIVE, 0);
            }
            return;
        case SDL_WINDOWEVENT_CLOSE:
            // As Windows does: the system command, whose default handling closes.
            sdl_layer::postToWindow(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        default:
            return;
    }
}

void translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: translateWindowEvent(event.window); return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: sdl_layer::translateKeyEvent(event.key); return;
        case SDL_MOUSEMOTION: sdl_layer::translateMouseMotion(event.motion); return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: sdl_layer::translateMouseButton(event.button); return;
        case SDL_SYSWMEVENT:
            sdl_layer::noteNativeKeyEvent(event.syswm.msg);
            sdl_layer::translateNativeEvent(event.syswm.msg);
            return;
        default: return;
    }
}

}  // namespace

namespace sdl_layer {

void setActive(WindowRecord* window, bool active) {
    // The focus change this brings about, if any, follows within a moment.
    constexpr Uint64 kOwnFocusChangeMs = 1000;
    (active ? window->ownFocusInUntil : window->ownFocusOutUntil) = SDL_GetTicks64() + kOwnFocusChangeMs;
    if (window->active == active) return;
    window->active = active;
    sendMessage(window, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

void pumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) translate(event);
}

}  // namespace sdl_layer

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage) {
    if (msg == nullptr) return FALSE;
    sdl_layer::pumpEvents();
    return sdl_layer::takeMessage(msg, hwnd, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0)
               ? TRUE
               : FALSE;
}

BOOL WaitMessage() {
    sdl_layer::pumpEvents();
    while (!sdl_layer::postedSinceLastLook()) {
        // Without a display no event can come; only posts could, and they
        // cannot arrive while this thread waits.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return TRUE;
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            sdl_layer::reportSdlFailure("WaitMessage", "SDL_WaitEvent");
            return FALSE;
        }
        translate(event);
        sdl_layer::pumpEvents();
    }
    return TRUE;
}
