// Display modes and the cursor counter.
//
// SDL changes the display mode only for a fullscreen window, so a successful
// ChangeDisplaySettingsA chooses the mode and the next popup window brings it
// in: it opens fullscreen in exactly that mode, and SDL gives the desktop mode
// back when that window goes. A mode is accepted only when the display lists
// it with exactly the asked size and depth; SDL_GetClosestDisplayMode would
// quietly offer another one.
#include "platform/sdl/window_records.h"

namespace {

bool haveSwitchedMode = false;
SDL_DisplayMode switchedMode;

// The display counter of the real platform: the cursor shows while it is >= 0.
int cursorCounter = 0;

bool depthMatches(const SDL_DisplayMode& mode, DWORD bitsPerPixel) {
    // A 32-bit mode is one with four bytes per pixel, whether SDL counts its
    // bits as 24 (no alpha) or 32.
    const DWORD bytes = SDL_BYTESPERPIXEL(mode.format);
    return bytes * 8 == bitsPerPixel || SDL_BITSPERPIXEL(mode.format) == bitsPerPixel;
}

}  // namespace

namespace sdl_layer {

const SDL_DisplayMode* switchedDisplayMode() { return haveSwitchedMode ? &switchedMode : nullptr; }

}  // namespace sdl_layer

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    (void)flags;
    if (mode == nullptr) {
        haveSwitchedMode = false;
        sdl_layer::leaveFullscreenWindows();
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!sdl_layer::ensureVideo()) return DISP_CHANGE_FAILED;

    const int display = 0;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) return DISP_CHANGE_FAILED;
    // Fields the record does not name keep the desktop's values.
    const int width = (mode->dmFields & DM_PELSWIDTH) ? static_cast<int>(mode->dmPelsWidth) : desktop.w;
    const int height = (mode->dmFields & DM_PELSHEIGHT) ? static_cast<int>(mode->dmPelsHeight) : desktop.h;
    const bool checkDepth = (mode->dmFields & DM_BITSPERPEL) != 0;
    const bool checkRate = (mode->dmFields & DM_DISPLAYFREQUENCY) != 0;

    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode offered;
        if (SDL_GetDisplayMode(display, i, &offered) != 0) continue;
        if (offered.w != width || offered.h != height) continue;
        if (checkDepth && !depthMatches(offered, mode->dmBitsPerPel)) continue;
        if (checkRate && offered.refresh_rate != static_cast<int>(mode->dmDisplayFrequency)) continue;
        switchedMode = offered;
        haveSwitchedMode = true;
        return DISP_CHANGE_SUCCESSFUL;
    }
    return DISP_CHANGE_BADMODE;
}

int ShowCursor(BOOL show) {
    cursorCounter += show ? 1 : -1;
    if (sdl_layer::ensureVideo()) SDL_ShowCursor(cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCounter;
}
