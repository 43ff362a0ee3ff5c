// The page's events that are no input, and the two calls that take messages:
// PeekMessageA and WaitMessage.
//
// [X] the page hidden (its tab in the background, the browser minimised) as
//     WM_SIZE SIZE_MINIMIZED, shown again as SIZE_RESTORED with the client size
// [X] PeekMessageA with PM_REMOVE or PM_NOREMOVE and a message filter; it
//     never waits
// [X] WaitMessage gives the browser its turn until something new is queued
// [X] WM_ACTIVATE when a window is shown or hidden (window.cpp)
// [ ] WM_ACTIVATE for the page's focus, WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT
// [ ] closing the page: the program ends with it; no WM_CLOSE can be handled
//
// The browser delivers its events only while the program has given it its
// turn: in SwapBuffers (every frame), WaitMessage, MessageBoxA and
// ChangeDisplaySettingsA. Its listeners post the messages at once, so that
// they line up behind what was posted before them.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/layer.h"

namespace {

using web_layer::WindowRecord;

constexpr int kWaitSliceMs = 10;

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    for (WindowRecord* window : web_layer::state().windows) {
        if (window == nullptr || !window->shown) continue;
        const bool hidden = event->hidden != 0;
        if (hidden == window->minimised) continue;
        window->minimised = hidden;
        if (hidden) {
            web_layer::postToWindow(window, WM_SIZE, SIZE_MINIMIZED, 0);
        } else {
            web_layer::postToWindow(window, WM_SIZE, SIZE_RESTORED,
                                    MAKELPARAM(window->clientWidth, window->clientHeight));
        }
    }
    return EM_FALSE;
}

bool listening = false;

}  // namespace

namespace web_layer {

void listenToPage(WindowRecord*) {
    if (listening) return;
    listening = true;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

void stopListening(WindowRecord* window) {
    emscripten_set_keydown_callback(window->selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(window->selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(window->selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(window->selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(window->selector, nullptr, EM_TRUE, nullptr);
}

}  // namespace web_layer

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage) {
    if (msg == nullptr) return FALSE;
    return web_layer::takeMessage(msg, hwnd, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0)
               ? TRUE
               : FALSE;
}

BOOL WaitMessage() {
    while (!web_layer::postedSinceLastLook()) emscripten_sleep(kWaitSliceMs);
    return TRUE;
}
