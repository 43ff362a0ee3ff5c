// The keyboard: SDL keys to Windows virtual-key codes, and key events to
// WM_KEYDOWN/WM_KEYUP and their system forms.
//
// [X] letters, digits, F1-F12, arrows, Page Up/Down, Home, End, Insert,
//     Delete, the numpad's digits and operators, Enter, Escape, Space, Tab,
//     Backspace, the modifiers (generic codes only), Pause and the locks
// [X] NumLock off: the keypad's digits and point as the cursor keys
// [X] a key goes up with the code it went down with
// [X] auto-repeat as further key-downs with the "was down" bit
// [X] keys held with Alt, and F10, as WM_SYSKEYDOWN/WM_SYSKEYUP; AltGr is not
//     Alt; Alt released after another key as a plain WM_KEYUP
// [ ] Shift with NumLock on turning the keypad into cursor keys
// [ ] WM_CHAR: keys are not translated into characters
// [ ] the scan code and extended-key bits of lParam (bits 16-24)
//
// Letters and digits follow the key's meaning in the active keyboard layout,
// as virtual-key codes do on Windows (the key labelled Z is 'Z' on any
// layout); when the layout gives no Latin letter or digit for it, the key's
// position decides. Every other key is taken by position. Both Shift, both
// Control and both Alt keys give the generic codes, as the messages on the
// real platform do.
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "platform/sdl/layer.h"

namespace sdl_layer {

namespace {

int virtualKeyOfScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    // SDL orders the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + (scancode - SDL_SCANCODE_1);
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    }
    // The keypad digits, too, run 1..9, 0.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return VK_NUMPAD1 + (scancode - SDL_SCANCODE_KP_1);
    }
    switch (scancode) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
        case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
        case SDL_SCANCODE_KP_PLUS: return VK_ADD;
        case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
        case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
        case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
        case SDL_SCANCODE_RETURN: return VK_RETURN;
        case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return VK_BACK;
        case SDL_SCANCODE_TAB: return VK_TAB;
        case SDL_SCANCODE_SPACE: return VK_SPACE;
        case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
        case SDL_SCANCODE_END: return VK_END;
        case SDL_SCANCODE_HOME: return VK_HOME;
        case SDL_SCANCODE_LEFT: return VK_LEFT;
        case SDL_SCANCODE_UP: return VK_UP;
        case SDL_SCANCODE_RIGHT: return VK_RIGHT;
        case SDL_SCANCODE_DOWN: return VK_DOWN;
        case SDL_SCANCODE_INSERT: return VK_INSERT;
        case SDL_SCANCODE_DELETE: return VK_DELETE;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return VK_CONTROL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return VK_MENU;
        case SDL_SCANCODE_PAUSE: return VK_PAUSE;
        case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
        case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
        default: return 0;
    }
}

// With NumLock off the keypad's digits and point are the cursor keys they are
// labelled with, as on Windows.
int cursorKeyOfKeypad(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_KP_4: return VK_LEFT;
        case SDL_SCANCODE_KP_6: return VK_RIGHT;
        case SDL_SCANCODE_KP_8: return VK_UP;
        case SDL_SCANCODE_KP_2: return VK_DOWN;
        case SDL_SCANCODE_KP_9: return VK_PRIOR;
        case SDL_SCANCODE_KP_3: return VK_NEXT;
        case SDL_SCANCODE_KP_7: return VK_HOME;
        case SDL_SCANCODE_KP_1: return VK_END;
        case SDL_SCANCODE_KP_0: return VK_INSERT;
        case SDL_SCANCODE_KP_PERIOD: return VK_DELETE;
        default: return 0;
    }
}

}  // namespace

int virtualKeyOf(SDL_Keycode key, SDL_Scancode scancode, bool numLock) {
    if (!numLock) {
        if (const int cursorKey = cursorKeyOfKeypad(scancode)) return cursorKey;
    }
    // The keypad keeps its own codes whatever the layout makes of it.
    const bool keypad = scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
    if (!keypad) {
        if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
        if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    }
    return virtualKeyOfScancode(scancode);
}

namespace {

constexpr DWORD kKeyAltDown = 1u << 29;
constexpr DWORD kKeyWasDown = 1u << 30;
constexpr DWORD kKeyReleased = 1u << 31;

}  // namespace

// SDL learns the NumLock state only from the lock key pressed in its own
// windows; on X11 each key event carries the server's state as it was for
// that key, and its X event comes before SDL's.
bool numLockOn(WindowRecord* window, const SDL_KeyboardEvent& event) {
    if (window->nativeWindow != 0 && state().keyboard.haveNativeNumLock) {
        return state().keyboard.nativeNumLock;
    }
    return (event.keysym.mod & KMOD_NUM) != 0;
}

void noteNativeKeyEvent(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    if (event.type != KeyPress && event.type != KeyRelease) return;
    Display* display = event.xkey.display;
    const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    if (mask == 0) return;
    state().keyboard.haveNativeNumLock = true;
    state().keyboard.nativeNumLock = (event.xkey.state & mask) != 0;
}

void translateKeyEvent(const SDL_KeyboardEvent& event) {
    WindowRecord* window = windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    const bool keypad = event.keysym.scancode >= SDL_SCANCODE_KP_1 &&
                        event.keysym.scancode <= SDL_SCANCODE_KP_PERIOD;
    const bool down = event.type == SDL_KEYDOWN;
    int key = virtualKeyOf(event.keysym.sym, event.keysym.scancode,
                           !keypad || numLockOn(window, event));
    // A key goes up with the code it went down with, even when NumLock or
    // the layout changed meanwhile: the program's key would stay held else.
    int& pressedAs = state().keyboard.pressedAs[event.keysym.scancode];
    if (down) {
        pressedAs = key;
    } else if (pressedAs != 0) {
        key = pressedAs;
        pressedAs = 0;
    }
    if (key == 0) return;
    // Alt with Control is AltGr typing a character, not a system key.
    const bool altHeld = (event.keysym.mod & KMOD_ALT) != 0 && (event.keysym.mod & KMOD_CTRL) == 0;
    bool& altCombined = state().keyboard.altCombined;
    if (key == VK_MENU && down && event.repeat == 0) altCombined = false;
    if (key != VK_MENU && down && altHeld) altCombined = true;
    // Alt let go after another key is a plain key-up; alone it stays a
    // system key (Windows would open the window's menu then).
    const bool plainAltRelease = key == VK_MENU && !down && altCombined;
    const bool system = !plainAltRelease && (altHeld || key == VK_MENU || key == VK_F10);
    DWORD bits = 1;  // repeat count
    if (!plainAltRelease && (altHeld || key == VK_MENU)) bits |= kKeyAltDown;
    if (!down || event.repeat != 0) bits |= kKeyWasDown;
    if (!down) bits |= kKeyReleased;
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    postToWindow(window, message, static_cast<WPARAM>(key), static_cast<LPARAM>(bits));
}

}  // namespace sdl_layer
