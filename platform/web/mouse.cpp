// The mouse: DOM mouse events on a window's canvas into the core's mouse
// input, and the cursor.
//
// [X] WM_MOUSEMOVE with client coordinates (in the canvas's drawing buffer,
//     also while a fullscreen canvas is scaled to the screen) and the MK_
//     bits of the buttons held and of Shift and Control
// [X] left, right and middle button down and up, over the client area only;
//     the right button's context menu is not opened
// [X] no capture: nothing comes from outside the canvas, not even the
//     release of a button pressed inside
// [X] the pointer shown or hidden over every canvas as the core's counter says
// [ ] the wheel, extra buttons, double clicks (CS_DBLCLKS is ignored)
// [ ] SetCapture, TrackMouseEvent, WM_MOUSELEAVE; pointer lock
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/driver.h"

namespace {

using web_driver::WindowRecord;
using web_driver::state;

WPARAM buttonBits(unsigned short buttons) {
    WPARAM bits = 0;
    if (buttons & 1) bits |= MK_LBUTTON;
    if (buttons & 2) bits |= MK_RBUTTON;
    if (buttons & 4) bits |= MK_MBUTTON;
    return bits;
}

WPARAM modifierBits(const EmscriptenMouseEvent& event) {
    WPARAM bits = 0;
    if (event.shiftKey) bits |= MK_SHIFT;
    if (event.ctrlKey) bits |= MK_CONTROL;
    return bits;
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
    state().mouse.heldButtons = buttonBits(event->buttons);
    int x = 0;
    int y = 0;
    if (!clientPoint(window, *event, x, y)) return EM_FALSE;
    UINT message = WM_MOUSEMOVE;
    if (eventType != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        const bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
        switch (event->button) {
            case 0: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
            case 1: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
            case 2: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
            default: return EM_FALSE;  // extra buttons have no messages here
        }
    }
    win32_core::mouseInput(window, message, state().mouse.heldButtons | modifierBits(*event), x, y);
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

void showCursor(bool shown) { setCursorShown(shown ? 1 : 0); }

}  // namespace web_driver
