// What the drivers report, into messages: what Windows does with a key once
// its virtual-key code is known, the buttons held and the mouse's messages,
// the focus, what of a window's state is news, and a close asked for.
#include "platform/core/core_state.h"

namespace {

constexpr DWORD kKeyAltDown = 1u << 29;
constexpr DWORD kKeyWasDown = 1u << 30;
constexpr DWORD kKeyReleased = 1u << 31;

}  // namespace

namespace win32_core {

int keyInput(WindowRecord* window, int virtualKey, int scanCode, bool down, bool repeat,
             bool altHeld) {
    CoreState& core = state();
    int key = virtualKey;
    // A key goes up with the code it went down with, even when NumLock or
    // the layout changed meanwhile: the program's key would stay held else.
    if (scanCode >= 0 && scanCode < kMaxScanCodes) {
        int& pressedAs = core.pressedAs[scanCode];
        if (down) {
            pressedAs = key;
        } else if (pressedAs != 0) {
            key = pressedAs;
            pressedAs = 0;
        }
    }
    if (key == 0) return 0;
    if (key == VK_MENU && down && !repeat) core.altCombined = false;
    if (key != VK_MENU && down && altHeld) core.altCombined = true;
    // Alt let go after another key is a plain key-up; alone it stays a
    // system key (Windows would open the window's menu then). Platforms
    // report Alt's own release without Alt held.
    const bool plainAltRelease = key == VK_MENU && !down && core.altCombined;
    const bool system = !plainAltRelease && (altHeld || key == VK_MENU || key == VK_F10);
    DWORD bits = 1;  // repeat count
    if (!plainAltRelease && (altHeld || key == VK_MENU)) bits |= kKeyAltDown;
    if (!down || repeat) bits |= kKeyWasDown;
    if (!down) bits |= kKeyReleased;
    const UINT message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    postInput(window, message, static_cast<WPARAM>(key), static_cast<LPARAM>(bits));
    return key;
}

namespace {

// The MK_ bits of a mouse message: the buttons held after it, and the keys.
WPARAM keyBits(unsigned buttons, PointerModifiers modifiers) {
    WPARAM bits = 0;
    if (buttons & kLeftButton) bits |= MK_LBUTTON;
    if (buttons & kRightButton) bits |= MK_RBUTTON;
    if (buttons & kMiddleButton) bits |= MK_MBUTTON;
    if (modifiers.shift) bits |= MK_SHIFT;
    if (modifiers.control) bits |= MK_CONTROL;
    return bits;
}

UINT buttonMessage(MouseButton button, bool down) {
    switch (button) {
        case kLeftButton: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case kRightButton: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case kMiddleButton: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return 0;
}

}  // namespace

void buttonInput(WindowRecord* window, MouseButton button, bool down, bool overClient, int x, int y,
                 PointerModifiers modifiers) {
    unsigned& held = state().heldButtons;
    held = down ? (held | button) : (held & ~static_cast<unsigned>(button));
    // Nothing comes from outside the client area: the mouse is never captured.
    if (window == nullptr || !overClient) return;
    postInput(window, buttonMessage(button, down), keyBits(held, modifiers), MAKELPARAM(x, y));
}

void buttonsHeldInput(unsigned buttons) {
    state().heldButtons = buttons & (kLeftButton | kRightButton | kMiddleButton);
}

void pointerInput(WindowRecord* window, int x, int y, PointerModifiers modifiers) {
    postInput(window, WM_MOUSEMOVE, keyBits(state().heldButtons, modifiers), MAKELPARAM(x, y));
}

void focusInput(WindowRecord* window, bool focused) {
    if (window->active == focused) return;
    window->active = focused;
    postInput(window, WM_ACTIVATE, focused ? WA_ACTIVE : WA_INACTIVE, 0);
}

void tellSize(WindowRecord* window, WPARAM kind, int width, int height) {
    if (kind == SIZE_MINIMIZED) {
        window->minimised = true;
        postInput(window, WM_SIZE, SIZE_MINIMIZED, 0);
        return;
    }
    window->minimised = false;
    window->maximised = kind == SIZE_MAXIMIZED;
    window->clientWidth = width;
    window->clientHeight = height;
    postInput(window, WM_SIZE, kind, MAKELPARAM(width, height));
}

// Managers tell a window's state in orders of their own; what the program
// hears is the difference from what it was told last. A maximise while
// minimised changes only what the window is restored to, and the program
// hears of it with the restore, as on Windows.
void windowStateInput(WindowRecord* window, const WindowStateReport& now) {
    if (now.minimised) {
        if (!window->minimised) tellSize(window, SIZE_MINIMIZED, 0, 0);
        return;
    }
    if (window->minimised || window->maximised != now.maximised ||
        now.width != window->clientWidth || now.height != window->clientHeight) {
        tellSize(window, now.maximised ? SIZE_MAXIMIZED : SIZE_RESTORED, now.width, now.height);
    }
}

void closeInput(WindowRecord* window) {
    // As Windows does: the system command, whose default handling closes.
    postInput(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace win32_core
