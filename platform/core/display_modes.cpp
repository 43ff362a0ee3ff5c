// ChangeDisplaySettingsA's bookkeeping: the mode switched, in which a popup
// made meanwhile goes fullscreen, with what the screen does left to the driver.
#include <cstddef>

#include "platform/core/core_state.h"

namespace {

using win32_core::driver;
using win32_core::observe;
using win32_core::state;

}  // namespace

namespace win32_core {

bool displaySwitched(int* width, int* height) {
    const CoreState& core = state();
    if (!core.haveSwitchedMode) return false;
    if (width != nullptr) *width = core.modeWidth;
    if (height != nullptr) *height = core.modeHeight;
    return true;
}

void displayModeDropped() {
    state().haveSwitchedMode = false;
    for (WindowRecord* window : state().windows) {
        if (window != nullptr) window->fullscreen = false;
    }
}

}  // namespace win32_core

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (observe("ChangeDisplaySettingsA", {mode != nullptr ? 1 : 0, static_cast<std::intptr_t>(flags)},
                {}, mode)) {
        return DISP_CHANGE_FAILED;
    }
    win32_core::CoreState& core = state();
    if (mode == nullptr) {
        // The windows made in the mode are fullscreen no longer, as when the
        // platform drops it by itself.
        win32_core::displayModeDropped();
        return driver().switchDisplayMode(nullptr);
    }
    // As Windows does: a record that gives no size is read whole (programs
    // that never set dmSize rely on it), and one that ends before the
    // display frequency, the last field read here, is no mode at all.
    if (mode->dmSize != 0 && mode->dmSize < offsetof(DEVMODEA, dmICMMethod)) {
        return DISP_CHANGE_BADMODE;
    }
    if (!driver().startDisplay()) return DISP_CHANGE_FAILED;
    win32_core::DisplayModeRequest request = {};
    request.fields = mode->dmFields;
    request.width = static_cast<int>(mode->dmPelsWidth);
    request.height = static_cast<int>(mode->dmPelsHeight);
    request.bitsPerPixel = mode->dmBitsPerPel;
    request.frequency = mode->dmDisplayFrequency;
    const LONG result = driver().switchDisplayMode(&request);
    if (result == DISP_CHANGE_SUCCESSFUL) {
        core.haveSwitchedMode = true;
        core.modeWidth = request.width;
        core.modeHeight = request.height;
    }
    return result;
}
