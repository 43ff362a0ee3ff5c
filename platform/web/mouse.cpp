// The mouse: DOM mouse events on a window's canvas into the core's mouse
// input, and the cursor.
//
// [X] the pointer's moves in client coordinates (in the canvas's drawing
//     buffer, also while a fullscreen canvas is scaled to the screen), the
//     buttons held as the browser says and Shift and Control
// [X] left, right and middle button down and up, over the client area only;
//     the right button's context menu is not opened
// [X] no capture: nothing comes from outside the canvas, not even the
//     release of a button pressed inside
// [X] the pointer shown or hidden over every canvas as the core's counter says
// [ ] the wheel, extra buttons, double clicks (CS_DBLCLKS is ignored)
// [ ] capture, hover and leave tracking; pointer lock
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/driver.h"

namespace {

using web_driver::WindowRecord;
using web_driver::state;

// The DOM's `buttons`: 1 the primary, 2 the secondary, 4 the auxiliary.
unsigned heldButtons(unsigned short buttons) {
    unsigned held = 0;
    if (buttons & 1) held |= win32_core::kLeftButton;
    if (buttons & 2) held |= win32_core::kRightButton;
    if (buttons & 4) held |= win32_core::kMiddleButton;
    return held;
}

// The point in the canvas's drawing buffer: the page may show the canvas
// larger or smaller than its buffer (a fullscreen popup is scaled).
bool clientPoint(WindowRecord* window, const EmscriptenMouseEvent& event, int& x, int& y) {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size(web_driver::nativeOf(window)->selector, &cssWidth,
                                        &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth <= 0.0 || cssHeight <= 0.0) {
        return false;
    }
    x = static_cast<int>(static_cast<double>(event.targetX) * window->clientWidth / cssWidth);
    y = static_cast<int>(static_cast<double>(event.targetY) * window->clientHeight / cssHeight);
    return x >= 0 && y >= 0 && x < window->clientWidth && y < window->clientHeight;
}

EM_BOOL onMouse(int eventType, const EmscriptenMouseEvent* event, void* userData) {
    const int number = static_cast<int>(reinterpret_cast<std::intptr_t>(userData));
    WindowRecord* window = web_driver::windowFromNumber(number);
    if (window == nullptr) return EM_FALSE;
    win32_core::buttonsHeldInput(heldButtons(event->buttons));
    int x = 0;
    int y = 0;
    if (!clientPoint(window, *event, x, y)) return EM_FALSE;
    const win32_core::PointerModifiers modifiers = {event->shiftKey != 0, event->ctrlKey != 0};
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        win32_core::pointerInput(window, x, y, modifiers);
        return EM_FALSE;
    }
    win32_core::MouseButton button = win32_core::kLeftButton;
    switch (event->button) {
        case 0: button = win32_core::kLeftButton; break;
        case 1: button = win32_core::kMiddleButton; break;
        case 2: button = win32_core::kRightButton; break;
        default: return EM_FALSE;  // extra buttons have no messages here
    }
    // `buttons` is the state after the press or release already.
    win32_core::buttonInput(window, button, eventType == EMSCRIPTEN_EVENT_MOUSEDOWN, true, x, y,
                            modifiers);
    // The press must still focus the canvas, so that keys come to it.
    return EM_FALSE;
}

EM_JS(void, refuseContextMenu, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (canvas) canvas.addEventListener('contextmenu', (event) => event.preventDefault());
});

EM_JS(void, setCursorShown, (int shown), {
    for (const canvas of document.querySelectorAll('canvas.orvanth-window')) {
        canvas.style.cursor = shown ? "auto" : "none";
    }
});

}  // namespace

namespace web_driver {

void listenToMouse(WindowRecord* window) {
    const NativeWindow* native = nativeOf(window);
    void* number = reinterpret_cast<void*>(static_cast<std::intptr_t>(native->number));
    emscripten_set_mousemove_callback(native->selector, number, EM_TRUE, onMouse);
    emscripten_set_mousedown_callback(native->selector, number, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(native->selector, number, EM_TRUE, onMouse);
    refuseContextMenu(native->selector);
}

void showCursor(bool shown) {
    state().mouse.cursorHidden = !shown;
    setCursorShown(shown ? 1 : 0);
}

}  // namespace web_driver
