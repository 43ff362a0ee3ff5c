// The driver's input into messages: what Windows does with a key once its
// virtual-key code is known, the mouse, the focus, sizes and the title
// bar's close.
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

void mouseInput(WindowRecord* window, UINT message, WPARAM keys, int x, int y) {
    postInput(window, message, keys, MAKELPARAM(x, y));
}

void focusInput(WindowRecord* window, bool active) {
    if (window->active == active) return;
    window->active = active;
    postInput(window, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

void sizeInput(WindowRecord* window, WPARAM kind, int width, int height) {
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

void closeInput(WindowRecord* window) {
    // As Windows does: the system command, whose default handling closes.
    postInput(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace win32_core
