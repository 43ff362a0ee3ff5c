// The shell's program-wide flags and the two requests of the entry.
#include "app/requests.h"

std::int32_t keepRunning = 0;
std::int32_t fullscreenRequest = 0;

// Both requests are posted to the window rather than the thread: the message
// loop takes only messages addressed to its window.
void requestQuit(GlWindow& window) {
    PostMessageA(window.hwnd, WM_QUIT, 0, 0);
    keepRunning = 0;
}

void requestFullscreenToggle(GlWindow& window) {
    PostMessageA(window.hwnd, kMsgToggleFullscreen, 0, 0);
}
