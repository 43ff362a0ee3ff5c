// Display modes, the cursor and message boxes: the bookkeeping, with what
// the screen does left to the driver.
#include <cstddef>

#include "platform/core/core_state.h"

namespace {

using win32_core::BoxButtons;
using win32_core::arg;
using win32_core::driver;
using win32_core::observe;
using win32_core::state;

constexpr UINT kButtonsMask = 0x0000000F;
constexpr UINT kDefaultButtonMask = 0x00000F00;
constexpr UINT kYesNoCancel = 0x00000003;

BoxButtons buttonsFor(UINT type) {
    switch (type & kButtonsMask) {
        case MB_OKCANCEL:
            return {2, {IDOK, IDCANCEL, 0}, {"OK", "Cancel", nullptr}, {false, false, false}, 0, 1};
        case kYesNoCancel:
            return {3, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, {true, true, false}, 0, 2};
        case MB_YESNO:
            return {2, {IDYES, IDNO, 0}, {"Yes", "No", nullptr}, {true, true, false}, 0, 1};
        default: return {1, {IDOK, 0, 0}, {"OK", nullptr, nullptr}, {false, false, false}, 0, 0};
    }
}

char arrowCursor;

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
        core.haveSwitchedMode = false;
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

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (observe("MessageBoxA", {arg(owner), static_cast<std::intptr_t>(type)}, {text, caption})) {
        return 0;
    }
    if (text == nullptr) text = "";
    // The real platform's caption for a box that names none.
    if (caption == nullptr) caption = "Error";
    BoxButtons buttons = buttonsFor(type);
    const int defaultIndex = static_cast<int>((type & kDefaultButtonMask) >> 8);
    if (defaultIndex < buttons.count) buttons.defaultIndex = defaultIndex;
    return driver().messageBox(win32_core::windowFromHandle(owner), caption, text, type, buttons);
}
