// MessageBoxA: the buttons of a box as Windows lays them out, its caption,
// the default button; the box itself is the driver's.
#include "platform/core/core_state.h"

namespace {

using win32_core::BoxButtons;
using win32_core::arg;
using win32_core::driver;
using win32_core::observe;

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

}  // namespace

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
