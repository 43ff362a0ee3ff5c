// The bottom of the browser driver: its state record, the lookups of its
// windows and the driver table the core calls.
//
// [X] one state record for the whole driver, reached through state()
// [X] the tick count: the page's monotonic clock, in milliseconds, as 32 bits
// [X] a failing call says why in one line on the console's error stream; the
//     page keeps these lines and shows them when the program has ended
// [ ] threads: the page's one thread runs the program
#include "platform/web/driver.h"

#include <emscripten.h>

namespace web_driver {

DriverState& state() {
    // Made on first use, so that no other static initialiser can see it unmade.
    static DriverState driver{};
    return driver;
}

NativeWindow* nativeOf(WindowRecord* window) { return static_cast<NativeWindow*>(window->native); }

WindowRecord* windowFromNumber(int number) {
    return win32_core::findWindow(
        [number](WindowRecord* window) { return nativeOf(window)->number == number; });
}

bool startDisplay() { return true; }

window_frame::Frame frameOf(DWORD style) { return window_frame::frameOf(style); }

// The page has no window manager: a canvas keeps the size it was made with.
win32_core::ClientArea clientArea(win32_core::WindowRecord* window) {
    return win32_core::ClientArea{window->clientWidth, window->clientHeight, false};
}

void systemCommand(win32_core::WindowRecord*, win32_core::WindowCommand) {}

// The screen the page is shown on, which the stage covers in fullscreen.
bool screenSize(int* width, int* height) {
    *width = EM_ASM_INT({ return screen.width; });
    *height = EM_ASM_INT({ return screen.height; });
    return *width > 0 && *height > 0;
}

// The browser delivers its events to the listeners whenever the program
// gives it its turn; there is nothing to collect.
void pumpEvents() {}

int pixelFormat() { return 1; }

DWORD tickCount() { return static_cast<DWORD>(static_cast<std::uint64_t>(emscripten_get_now())); }

const char* programName() { return "orvanth"; }

}  // namespace web_driver

const win32_core::Driver& win32_core::platformDriver() {
    using namespace web_driver;
    static const Driver table = WIN32_CORE_DRIVER_TABLE;
    return table;
}
