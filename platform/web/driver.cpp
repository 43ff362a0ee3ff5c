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

}  // namespace web_driver

namespace {

// The page can neither minimise nor maximise a canvas: only its tab is
// minimised (events.cpp).
void systemCommand(win32_core::WindowRecord*, win32_core::WindowCommand) {}

// The screen the windows are placed on, as the page says it (its
// orvanthScreen(): {width, height}, or null for a stage with no edge), else
// the screen the page is shown on, which the stage covers in fullscreen.
EM_JS(int, readScreenSize, (int* size), {
    const shown = Module.orvanthScreen ? Module.orvanthScreen()
                                       : {width: screen.width, height: screen.height};
    if (!shown) return 0;
    HEAP32[size >> 2] = shown.width;
    HEAP32[(size >> 2) + 1] = shown.height;
    return 1;
});

bool screenSize(int* width, int* height) {
    int size[2] = {0, 0};
    if (!readScreenSize(size)) return false;
    *width = size[0];
    *height = size[1];
    return *width > 0 && *height > 0;
}

DWORD tickCount() { return static_cast<DWORD>(static_cast<std::uint64_t>(emscripten_get_now())); }

}  // namespace

const win32_core::Driver& win32_core::platformDriver() {
    static const Driver table = [] {
        Driver web = nullDriver();
        web.screenSize = screenSize;
        web.createWindow = web_driver::createWindow;
        web.showWindow = web_driver::showWindow;
        web.systemCommand = systemCommand;
        web.destroyWindow = web_driver::destroyWindow;
        web.allowScreenSaver = web_driver::allowScreenSaver;
        web.showCursor = web_driver::showCursor;
        web.waitForEvents = web_driver::waitForEvents;
        web.switchDisplayMode = web_driver::switchDisplayMode;
        web.createGlContext = web_driver::createGlContext;
        web.makeGlCurrent = web_driver::makeGlCurrent;
        web.deleteGlContext = web_driver::deleteGlContext;
        web.swapBuffers = web_driver::swapBuffers;
        web.createFont = web_driver::createFont;
        web.compileGlyphOutlines = web_driver::compileGlyphOutlines;
        web.messageBox = web_driver::messageBox;
        web.tickCount = tickCount;
        return web;
    }();
    return table;
}
