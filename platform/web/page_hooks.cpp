// The page's scripts and the driver: what a frame drew in words, and the
// size a window shown smaller than its own is drawn at.
//
// [X] the text of each frame (platform/webgl_gl/drawn_text.h), decoded from
//     Windows-1252, to Module.onDrawnText(canvas id, text) whenever it
//     changed: the page shows it as page text and reads it out
// [X] orvanth_draw_at(number, width, height): the page shows a window's
//     canvas smaller than its client area and asks for the picture to be
//     drawn at the shown size, crisp, instead of being scaled down by the
//     browser; the window is resized as a window manager resizes one (the
//     program hears of its new size and draws for it), its canvas keeps
//     its place and size on the stage
// [ ] a fullscreen popup: the page leaves it alone (display_modes.cpp scales it)
#include "platform/web/page_hooks.h"

#include <emscripten.h>

#include <string>

#include "platform/web/driver.h"
#include "platform/webgl_gl/drawn_text.h"

namespace {

EM_JS(void, handDrawnText, (int number, const char* bytes, int length), {
    if (!Module.onDrawnText) return;
    const decoder = Module.orvanthTextDecoder ||
                    (Module.orvanthTextDecoder = new TextDecoder('windows-1252'));
    Module.onDrawnText('orvanth-window-' + number, decoder.decode(HEAPU8.subarray(bytes, bytes + length)));
});

EM_JS(void, setDrawingBuffer, (int number, int width, int height), {
    const canvas = document.getElementById('orvanth-window-' + number);
    if (!canvas) return;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
});

struct Shown {
    int number;
    std::string text;
};

}  // namespace

// Sizes below one pixel or above the window's own are not asked for by the
// page; they are refused all the same, as is a window in a switched mode.
extern "C" EMSCRIPTEN_KEEPALIVE int orvanth_draw_at(int number, int width, int height) {
    win32_core::WindowRecord* window = web_driver::windowFromNumber(number);
    if (window == nullptr || window->fullscreen || window->minimised || width < 1 || height < 1 ||
        width > window->expectedClientWidth || height > window->expectedClientHeight) {
        return 0;
    }
    if (width == window->clientWidth && height == window->clientHeight) return 1;
    setDrawingBuffer(number, width, height);
    win32_core::windowStateInput(window, {false, window->maximised, width, height});
    return 1;
}

namespace web_driver {

void showDrawnText(WindowRecord* window) {
    static Shown shown{0, {}};
    const std::string& text = web_gl::drawnText();
    const int number = window != nullptr && window->native != nullptr ? nativeOf(window)->number : 0;
    if (number != 0 && (number != shown.number || text != shown.text)) {
        shown.number = number;
        shown.text = text;
        handDrawnText(number, text.data(), static_cast<int>(text.size()));
    }
    web_gl::clearDrawnText();
}

}  // namespace web_driver
