// Display modes: the switch the core asks for, and the fullscreen state of
// the windows that bring a switched mode in.
//
// [X] a mode given by width, height, bits per pixel and refresh rate (the
//     fields dmFields names; the others keep the desktop's values)
// [X] a null record drops the switched mode and restores the desktop's
// [X] the display (monitor) the program's last window was on, so that a
//     fullscreen window covers that one monitor, not all of them
// [X] on X11 a popup in the mode the display already shows is a window over
//     the display marked fullscreen; on Wayland it is SDL-fullscreen, as no
//     marking holds there
// [ ] CDS_TEST, CDS_UPDATEREGISTRY and the other flags: ignored
// [ ] dmPosition, orientation, scaling: ignored
//
// SDL changes the display mode only for a fullscreen window, so a successful
// ChangeDisplaySettingsA chooses the mode and the next popup window brings it
// in: it opens fullscreen in exactly that mode, and SDL gives the desktop mode
// back when that window goes. A mode is accepted only when the display lists
// it with exactly the asked size and depth; SDL_GetClosestDisplayMode would
// quietly offer another one.
#include <SDL_syswm.h>

#include "platform/sdl/driver.h"

namespace {

bool depthMatches(const SDL_DisplayMode& mode, DWORD bitsPerPixel) {
    // A 32-bit mode is one with four bytes per pixel, whether SDL counts its
    // bits as 24 (no alpha) or 32.
    const DWORD bytes = SDL_BYTESPERPIXEL(mode.format);
    return bytes * 8 == bitsPerPixel || SDL_BITSPERPIXEL(mode.format) == bitsPerPixel;
}

}  // namespace

namespace sdl_driver {

const SDL_DisplayMode* switchedDisplayMode() {
    return win32_core::displaySwitched(nullptr, nullptr) ? &state().display.switchedMode : nullptr;
}

// SDL's fullscreen in the mode the display already shows would change
// nothing, yet on X11 it waits about 100 ms when the window is shown and again
// when it goes, for a window manager's answer that a bare X server never
// gives. A borderless window over the whole display, marked fullscreen on the
// X window, looks the same.
int switchedDisplayIndex() {
    return win32_core::displaySwitched(nullptr, nullptr) ? state().display.switchedDisplay : 0;
}

bool displayAlreadyInMode(int display, const SDL_DisplayMode& mode) {
    SDL_DisplayMode current;
    if (SDL_GetCurrentDisplayMode(display, &current) != 0) return false;
    return current.w == mode.w && current.h == mode.h && current.format == mode.format &&
           (mode.refresh_rate == 0 || current.refresh_rate == mode.refresh_rate);
}

void markNativeFullscreen(WindowRecord* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(nativeOf(window)->sdlWindow, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // SDL tells only a running window manager that the window is fullscreen,
    // and a popup that needs no mode change is not SDL-fullscreen at all; the
    // state is written on the window itself before it is mapped, so that it
    // holds with or without a window manager.
    Display* display = info.info.x11.display;
    const Atom wmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, info.info.x11.window, wmState, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&fullscreen), 1);
    XFlush(display);
}

}  // namespace sdl_driver

namespace {

// Takes every fullscreen window back to a window on the desktop mode.
void leaveFullscreenWindows() {
    win32_core::forEachWindow([](sdl_driver::WindowRecord* window) {
        SDL_Window* sdlWindow = sdl_driver::nativeOf(window)->sdlWindow;
        if ((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0 &&
            SDL_SetWindowFullscreen(sdlWindow, 0) != 0) {
            sdl_driver::reportSdlFailure("ChangeDisplaySettingsA", "SDL_SetWindowFullscreen");
        }
    });
}

}  // namespace

LONG sdl_driver::switchDisplayMode(win32_core::DisplayModeRequest* mode) {
    sdl_driver::DisplayState& state = sdl_driver::state().display;
    if (mode == nullptr) {
        leaveFullscreenWindows();
        return DISP_CHANGE_SUCCESSFUL;
    }

    // Windows switches the primary display; a program switches the mode to
    // fill the screen its user looks at, which is the one its window was on.
    int display = state.windowDisplay;
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) {
        reportSdlFailure("ChangeDisplaySettingsA", "SDL_GetDesktopDisplayMode");
        return DISP_CHANGE_FAILED;
    }
    // Fields the record does not name keep the desktop's values. A program
    // on a scaled desktop asks in its units, and is told of modes in them.
    const int width = (mode->fields & DM_PELSWIDTH) ? sdl_driver::toDevice(mode->width) : desktop.w;
    const int height =
        (mode->fields & DM_PELSHEIGHT) ? sdl_driver::toDevice(mode->height) : desktop.h;
    const bool checkDepth = (mode->fields & DM_BITSPERPEL) != 0;
    const bool checkRate = (mode->fields & DM_DISPLAYFREQUENCY) != 0;

    // A mode the display does not offer is an answer, not a failure: the
    // caller says what it does about it.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode offered;
        if (SDL_GetDisplayMode(display, i, &offered) != 0) continue;
        if (offered.w != width || offered.h != height) continue;
        if (checkDepth && !depthMatches(offered, mode->bitsPerPixel)) continue;
        if (checkRate && offered.refresh_rate != static_cast<int>(mode->frequency)) continue;
        state.switchedMode = offered;
        state.switchedDisplay = display;
        mode->width = sdl_driver::toUnits(offered.w);
        mode->height = sdl_driver::toUnits(offered.h);
        return DISP_CHANGE_SUCCESSFUL;
    }
    return DISP_CHANGE_BADMODE;
}
