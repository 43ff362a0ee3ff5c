// The bottom of the browser layer: its state record, the handles' lookups
// and the failure lines.
//
// [X] one state record for the whole layer, reached through state()
// [X] handles checked against the live records; stale or foreign ones refused
// [X] a failing call says why in one line on the console's error stream; the
//     page keeps these lines and shows them when the program has ended
// [ ] threads: the page's one thread runs the program
#include "platform/web/layer.h"

#include <cstdio>

namespace web_layer {

LayerState& state() {
    // Made on first use, so that no other static initialiser can see it unmade.
    static LayerState layer{};
    return layer;
}

HWND handleOf(WindowRecord* window) { return reinterpret_cast<HWND>(window); }

WindowRecord* windowFromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && handleOf(window) == hwnd) return window;
    }
    return nullptr;
}

WindowRecord* windowFromNumber(int number) {
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && window->number == number) return window;
    }
    return nullptr;
}

DeviceContext* deviceContextFromHandle(HDC hdc) {
    if (hdc == nullptr) return nullptr;
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && reinterpret_cast<HDC>(&window->dc) == hdc) return &window->dc;
    }
    return nullptr;
}

void reportFailure(const char* call, const char* cause) {
    std::fprintf(stderr, "orvanth: %s: %s\n", call, cause);
    std::fflush(stderr);
}

}  // namespace web_layer
