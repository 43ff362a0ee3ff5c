// The shell's program-wide flags and the two requests that the scene and the
// window procedure make of the entry.
#pragma once

#include <cstdint>

#include "app/gl_window.h"

// 1 while the program is to go on after the current window has closed.
extern std::int32_t keepRunning;

// The mode of the next window opening: 1 fullscreen, 0 windowed. Flipped only
// by the window procedure when it handles the toggle message; a refused mode
// switch changes the window record, never this.
extern std::int32_t fullscreenRequest;

// The private message that asks the entry to rebuild the window in the other mode.
constexpr UINT kMsgToggleFullscreen = WM_USER + 1;

// Posts WM_QUIT to the window, then clears keepRunning.
void requestQuit(GlWindow& window);

// Posts kMsgToggleFullscreen to the window; the window procedure does the rest.
void requestFullscreenToggle(GlWindow& window);
