// The event pump: SDL's events into the core's input calls, and the wait
// for them.
//
// [X] window events: size changes, minimise, maximise, restore, in whatever
//     order the manager tells them; the title bar's close
// [X] keys (keyboard.cpp), the mouse (mouse.cpp), X events (mouse.cpp)
// [X] the keyboard focus coming or going, apart from the answer to the
//     driver's own show or hide
// [X] the wait blocks in SDL until an event comes
// [ ] SDL_QUIT is not the program's business: closing goes through WM_CLOSE
#include "platform/sdl/layer.h"

namespace {

using sdl_layer::WindowRecord;

// Minimised, maximised or restored, and the size, as the window has them now.
// Managers tell these in orders of their own (hidden, minimised, focus lost
// and then maximised, for one that had maximised the window), and SDL takes
// a maximise for the end of the minimise; so on X the state is read back
// from the server and compared with what the program was told last. A
// maximise while minimised changes only what the window is restored to, and
// the program hears of it with the restore, as on Windows.
void noteWindowState(WindowRecord* window, sdl_layer::NativeWindow* native) {
    const Uint32 flags = SDL_GetWindowFlags(native->sdlWindow);
    sdl_layer::ManagedState now = {(flags & SDL_WINDOW_MINIMIZED) != 0,
                                   (flags & SDL_WINDOW_MAXIMIZED) != 0};
    if (native->xWindow != 0) now = sdl_layer::managedStateOf(native->xWindow);
    if (now.iconic) {
        if (!window->minimised) win32_core::sizeInput(window, SIZE_MINIMIZED, 0, 0);
        return;
    }
    // Hidden by the program itself: no size news (SDL calls an unmap a minimise).
    if (!native->shown) return;
    int width = 0;
    int height = 0;
    sdl_layer::clientSizeInUnits(native->sdlWindow, &width, &height);
    const bool unmaximised = window->maximised && !now.maximised;
    if (window->minimised || window->maximised != now.maximised || width != window->clientWidth ||
        height != window->clientHeight) {
        win32_core::sizeInput(window, now.maximised ? SIZE_MAXIMIZED : SIZE_RESTORED, width,
                              height);
    }
    // A manager restores the size it kept, which may have been taken while
    // the window was too large for its frame: the restored frame is fitted
    // into the work area as the first one was.
    if (unmaximised) sdl_layer::fitFrameIntoWorkArea(window);
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* window = sdl_layer::windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    sdl_layer::NativeWindow* native = sdl_layer::nativeOf(window);
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            noteWindowState(window, native);
            return;
        // The keyboard focus is what Windows calls the active window. A
        // show or hide has told already, at once, as Windows does; the
        // focus change a window manager makes of it comes later and is no
        // news then (nor is an event older than SDL's focus now).
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (SDL_GetTicks64() <= native->ownFocusInUntil) {
                native->ownFocusInUntil = 0;
                return;
            }
            if (SDL_GetKeyboardFocus() == native->sdlWindow) win32_core::focusInput(window, true);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (SDL_GetTicks64() <= native->ownFocusOutUntil) {
                native->ownFocusOutUntil = 0;
                return;
            }
            if (SDL_GetKeyboardFocus() != native->sdlWindow) win32_core::focusInput(window, false);
            return;
        case SDL_WINDOWEVENT_CLOSE:
            win32_core::closeInput(window);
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
            sdl_layer::noteFrameChange(event.syswm.msg);
            return;
        default: return;
    }
}

}  // namespace

namespace sdl_layer {

void pumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) translate(event);
}

}  // namespace sdl_layer

namespace sdl_layer {

win32_core::WaitResult waitForEvents() {
    // Without a display no event can come; only posts could, and they
    // cannot arrive while this thread waits.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return win32_core::WaitResult::kNothingCanCome;
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
        reportSdlFailure("WaitMessage", "SDL_WaitEvent");
        return win32_core::WaitResult::kFailed;
    }
    translate(event);
    pumpEvents();
    return win32_core::WaitResult::kEvents;
}

}  // namespace sdl_layer
