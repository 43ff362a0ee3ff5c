// The page's events that are no input, and the wait for the browser's events.
//
// [X] the page hidden (its tab in the background, the browser minimised) as
//     minimised, shown again as restored with the client size
// [X] the wait gives the browser its turn until something new is queued
// [ ] the page's focus as the window's activation
// [ ] closing the page: the program ends with it; the program cannot refuse it
//
// The browser delivers its events only while the program has given it its
// turn: in SwapBuffers (every frame), WaitMessage, MessageBoxA and
// ChangeDisplaySettingsA. Its listeners hand them to the core at once, so
// that they line up behind what was posted before them.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/driver.h"

namespace {

using web_driver::WindowRecord;

constexpr int kWaitSliceMs = 10;

// A canvas keeps its size; only the page's visibility changes its state.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    win32_core::forEachWindow([event](WindowRecord* window) {
        if (!window->shown) return;
        win32_core::windowStateInput(
            window, {event->hidden != 0, false, window->clientWidth, window->clientHeight});
    });
    return EM_FALSE;
}

bool listening = false;

}  // namespace

namespace web_driver {

void listenToPage(WindowRecord*) {
    if (listening) return;
    listening = true;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

void stopListening(WindowRecord* window) {
    const char* selector = nativeOf(window)->selector;
    emscripten_set_keydown_callback(selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(selector, nullptr, EM_TRUE, nullptr);
}

win32_core::WaitResult waitForEvents() {
    emscripten_sleep(kWaitSliceMs);
    return win32_core::WaitResult::kEvents;
}

}  // namespace web_driver
