// The cursor: ShowCursor's display counter, and the one cursor there is.
#include "platform/core/core_state.h"

namespace {

using win32_core::arg;
using win32_core::driver;
using win32_core::observe;
using win32_core::state;

char arrowCursor;

}  // namespace

int ShowCursor(BOOL show) {
    int& counter = state().cursorCounter;
    if (observe("ShowCursor", {show})) return counter;
    counter += show ? 1 : -1;
    driver().showCursor(counter >= 0);
    return counter;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    if (observe("LoadCursorA", {arg(instance), reinterpret_cast<std::intptr_t>(cursorName)})) {
        return nullptr;
    }
    // Only the system's arrow exists here, and every platform shows it by default.
    if (instance != nullptr || cursorName != IDC_ARROW) return nullptr;
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}
