// Native windows: SDL windows for the core's windows, their placement within
// the frame, showing and hiding, the window manager's system commands and the
// screen saver.
//
// [X] a framed window asked larger than the manager's work area limited to
//     it (the core keeps to Windows' own limit of the screen); the core tells
//     the size Windows would give, and after it the size the manager gave
// [X] a popup in a switched mode covers the display in that mode, on the
//     monitor the last window was on
// [X] on a desktop with a scale above 1 the program's rectangles are its
//     units and the SDL window that many times larger (desktop_scale.cpp)
// [X] the system commands' minimise, maximise and restore ask the window manager
// [X] SIGINT and SIGTERM close the newest window as its title bar would
//     (signals.cpp)
// [X] Wayland: libdecor's frame on framed windows; asked larger than the
//     output, the window is maximised into the compositor's work area
// [ ] minimising, maximising or moving through ShowWindow or SetWindowPos
//
// Frames: an SDL window is the client area alone. CreateWindowExA takes the
// outer rectangle and places the client area inside it, smaller by the frame
// (window_manager.cpp): on a bare X server the frame Windows would draw
// (platform/window_frame.h), so that the client sits exactly where it would on
// Windows; under a window manager the manager's own frame, which it draws at
// the asked position.
#include "platform/sdl/driver.h"

namespace sdl_driver {

namespace {

// SDL 2.26 never lets go of a window's libdecor frame: the frame outlives
// its window, and the compositor's next configure of it (when the next
// window takes the focus, say) reaches the window's freed record and ends
// the program. Only closing SDL's Wayland connection takes those frames
// with it, and that is safe while no window and no GL context lives: the
// shell rebuilds its window for fullscreen in just that order. SDL's video
// starts again with the next window (ensureVideo). Where the compositor
// decorates itself no frame is left behind, and the restart costs the
// reconnection alone.
void dropWaylandConnectionWhenIdle() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || win32_core::glContextCount() != 0) return;
    if (win32_core::findWindow([](WindowRecord*) { return true; }) != nullptr) return;
    // SDL's quit leaves a GL driver loaded on its behalf, and with it EGL's
    // display, made for the connection that goes: Mesa keys its displays by
    // the connection's address, and hands the old one, with objects of the
    // old connection, to a new connection that happens to get the same
    // address (the compositor then ends the program for a request on an
    // object it never made). Unloaded, EGL lets go of the display.
    if (state().glLibraryHeld) {
        SDL_GL_UnloadLibrary();
        state().glLibraryHeld = false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A Wayland client neither places its window nor learns the work area (the
// output less the compositor's panels); weston puts a window too large for
// that area at the area's corner, title bar under its panel and bottom off
// the output. Maximised, it fills the work area instead, its frame inside,
// as Windows keeps a window asked too large within the screen, and the size
// it got comes back as the window's state. Only once shown: made maximised, SDL 2.26
// commits its first frame at the asked size after taking the maximised one,
// and weston ends the connection for that.
bool outerLargerThanDisplay(int width, int height) {
    SDL_Rect bounds = {0, 0, 0, 0};
    if (SDL_GetDisplayBounds(switchedDisplayIndex(), &bounds) != 0) return false;
    return width >= bounds.w || height >= bounds.h;
}

}  // namespace

bool createWindow(WindowRecord* window, const win32_core::NativeWindowRequest& request) {
    const DWORD style = request.style;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const SDL_DisplayMode* mode = request.fullscreen ? switchedDisplayMode() : nullptr;
    const bool fullscreen = mode != nullptr;
    // On X11 a window over the whole display, marked fullscreen, needs no
    // mode change when the display already shows the mode; elsewhere only
    // SDL's fullscreen makes a window fullscreen.
    const int display = switchedDisplayIndex();
    const bool sdlFullscreen =
        fullscreen && (!state().videoOnX11 || !displayAlreadyInMode(display, *mode));
    if (sdlFullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    } else if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (!fullscreen && (style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((request.exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;

    // A fullscreen popup covers the display whatever it asked for; any other
    // window's client area lies inside the asked rectangle, within its frame.
    ClientPlacement client = {};
    if (fullscreen) {
        // SDL's fullscreen goes to the display the window lies on: it is
        // placed at that display's corner too.
        SDL_Rect bounds = {0, 0, mode->w, mode->h};
        SDL_GetDisplayBounds(display, &bounds);
        client = ClientPlacement{bounds.x, bounds.y, mode->w, mode->h};
    } else if (desktopScale() != 100) {
        client = placeScaledWindow(style, request.x, request.y, request.width, request.height);
    } else {
        client = placeFramedWindow(style, request.x, request.y, request.width, request.height);
    }
    const bool maximiseOnShow = !fullscreen && !state().videoOnX11 &&
                                (flags & SDL_WINDOW_RESIZABLE) != 0 &&
                                outerLargerThanDisplay(toDevice(request.width),
                                                       toDevice(request.height));

    setGlWindowAttributes();
    SDL_Window* sdlWindow =
        SDL_CreateWindow(request.title, client.x, client.y, client.width, client.height, flags);
    if (sdlWindow == nullptr) {
        reportSdlFailure("CreateWindowExA", "SDL_CreateWindow");
        return false;
    }
    if (sdlFullscreen && SDL_SetWindowDisplayMode(sdlWindow, mode) != 0) {
        reportSdlFailure("CreateWindowExA", "SDL_SetWindowDisplayMode");
        SDL_DestroyWindow(sdlWindow);
        return false;
    }

    NativeWindow* native = new NativeWindow();
    native->sdlWindow = sdlWindow;
    native->sdlWindowId = SDL_GetWindowID(sdlWindow);
    native->maximiseOnShow = maximiseOnShow;
    window->native = native;
    // The program's units: the device pixels over the desktop's factor.
    window->clientWidth = toUnits(client.width);
    window->clientHeight = toUnits(client.height);
    recordNativeWindow(window);
    if (fullscreen) markNativeFullscreen(window);
    // A SIGINT or SIGTERM closes the newest window; one that came before this
    // window existed closes it too, as soon as its messages are read.
    native->signalsBefore = signalsTaken();
    if (native->signalsBefore > 0) win32_core::closeInput(window);
    return true;
}

void showWindow(WindowRecord* window, bool shown) {
    NativeWindow* native = nativeOf(window);
    if (shown) {
        const bool first = !native->everShown;
        if (!native->shown) sdl_driver::waitUntilWithdrawn(native->sdlWindow);
        SDL_ShowWindow(native->sdlWindow);
        native->everShown = true;
        if (first) fitFrameIntoWorkArea(window);
        if (first && native->maximiseOnShow) SDL_MaximizeWindow(native->sdlWindow);
    } else {
        SDL_HideWindow(native->sdlWindow);
    }
    if (native->shown == shown) return;
    native->shown = shown;
    // The core tells the window it is active or not at once, as Windows
    // does; the focus change a manager makes of it follows within a moment.
    constexpr Uint64 kOwnFocusChangeMs = 1000;
    (shown ? native->ownFocusInUntil : native->ownFocusOutUntil) =
        SDL_GetTicks64() + kOwnFocusChangeMs;
}

win32_core::ClientArea clientArea(WindowRecord* window) {
    SDL_Window* sdlWindow = nativeOf(window)->sdlWindow;
    win32_core::ClientArea area = {};
    clientSizeInUnits(sdlWindow, &area.width, &area.height);
    area.maximised = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    return area;
}

// The window manager carries these out; its answer comes back as a window
// event and so as the window's state.
void systemCommand(WindowRecord* window, win32_core::WindowCommand command) {
    SDL_Window* sdlWindow = nativeOf(window)->sdlWindow;
    switch (command) {
        case win32_core::WindowCommand::kMinimise: SDL_MinimizeWindow(sdlWindow); return;
        case win32_core::WindowCommand::kMaximise: SDL_MaximizeWindow(sdlWindow); return;
        case win32_core::WindowCommand::kRestore: SDL_RestoreWindow(sdlWindow); return;
    }
}

// Windows' largest tracking size is of the primary screen, in the program's units.
bool screenSize(int* width, int* height) {
    SDL_Rect screen = {0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &screen) != 0) return false;
    *width = toUnits(screen.w);
    *height = toUnits(screen.h);
    return true;
}

void destroyWindow(WindowRecord* window) {
    NativeWindow* native = nativeOf(window);
    // The window that goes before a switch (the shell rebuilds its window
    // for fullscreen) tells which monitor the user had it on.
    const int display = SDL_GetWindowDisplayIndex(native->sdlWindow);
    if (display >= 0) state().display.windowDisplay = display;
    // A fullscreen window takes its display mode with it.
    SDL_DestroyWindow(native->sdlWindow);
    // Gone from SDL, the window is no longer found by its id.
    native->sdlWindowId = 0;
    delete native;
    window->native = nullptr;
    if (!state().videoOnX11) dropWaylandConnectionWhenIdle();
}

// SDL cannot ask at the moment the saver would start; the core asks the
// window when it is shown and says what the windows want.
void allowScreenSaver(bool allowed) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

}  // namespace sdl_driver
