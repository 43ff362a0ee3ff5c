// The event pump: SDL's events into the core's input calls, and the wait
// for them.
//
// [X] window events: size changes, minimise, maximise, restore, in whatever
//     order the manager tells them; the title bar's close; a signal's close
// [X] keys (keyboard.cpp), the mouse (mouse.cpp), X events (mouse.cpp)
// [X] the keyboard focus coming or going, apart from the answer to the
//     driver's own show or hide
// [X] the wait blocks in SDL until an event comes
// [ ] SDL_QUIT is not the program's business: closing goes through the core's close
#include "platform/sdl/driver.h"

namespace {

using sdl_driver::WindowRecord;

// Minimised, maximised or restored, and the size, as the window has them now.
// Managers tell these in orders of their own (hidden, minimised, focus lost
// and then maximised, for one that had maximised the window), and SDL takes
// a maximise for the end of the minimise; so on X the state is read back
// from the server, and the core tells what changed.
void noteWindowState(WindowRecord* window, sdl_driver::NativeWindow* native) {
    const Uint32 flags = SDL_GetWindowFlags(native->sdlWindow);
    sdl_driver::XWindowState now = {(flags & SDL_WINDOW_MINIMIZED) != 0,
                                    (flags & SDL_WINDOW_MAXIMIZED) != 0};
    if (native->xWindow != 0) now = sdl_driver::xWindowStateOf(native->xWindow);
    // Hidden by the program itself, a window has no state to tell (SDL calls
    // an unmap a minimise).
    if (!now.iconic && !native->shown) return;
    // What the program was told last, before the core hears the news.
    const bool unmaximised = !now.iconic && window->maximised && !now.maximised;
    win32_core::WindowStateReport report = {now.iconic, now.maximised, 0, 0};
    sdl_driver::clientSizeInUnits(native->sdlWindow, &report.width, &report.height);
    win32_core::windowStateInput(window, report);
    // The program draws its next frame at the size it is told now: on a
    // scaled desktop its picture is remade at once, not after that frame.
    if (win32_core::currentGlWindow() == window) {
        sdl_driver::bindScaledFramebuffer(window, win32_core::currentGlContext());
    }
    // A manager restores the size it kept, which may have been taken while
    // the window was too large for its frame: the restored frame is fitted
    // into the work area as the first one was.
    if (unmaximised) sdl_driver::fitFrameIntoWorkArea(window);
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* window = sdl_driver::windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    sdl_driver::NativeWindow* native = sdl_driver::nativeOf(window);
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
        case SDL_KEYUP: sdl_driver::translateKeyEvent(event.key); return;
        case SDL_MOUSEMOTION: sdl_driver::translateMouseMotion(event.motion); return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: sdl_driver::translateMouseButton(event.button); return;
        case SDL_SYSWMEVENT:
            sdl_driver::noteNativeKeyEvent(event.syswm.msg);
            sdl_driver::translateXPointerEvent(event.syswm.msg);
            sdl_driver::noteFrameChange(event.syswm.msg);
            return;
        default:
            if (event.type == sdl_driver::state().signals.closeEventType) {
                sdl_driver::translateSignalEvent(event.user);
            }
            return;
    }
}

}  // namespace

namespace sdl_driver {

void pumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) translate(event);
}

}  // namespace sdl_driver

namespace sdl_driver {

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

}  // namespace sdl_driver
