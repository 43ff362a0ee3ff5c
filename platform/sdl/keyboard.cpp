// The keyboard: SDL keys to Windows virtual-key codes, handed to the core
// with their scan code (which makes the messages of them).
//
// [X] letters, digits, F1-F12, arrows, Page Up/Down, Home, End, Insert,
//     Delete, the numpad's digits and operators, Enter, Escape, Space, Tab,
//     Backspace, the modifiers (generic codes only), Pause and the locks
// [X] NumLock off: the keypad's digits and point as the cursor keys, with
//     NumLock as the X server had it for that key
// [X] auto-repeat as further key-downs; AltGr (Alt with Control) is not Alt
// [ ] Shift with NumLock on turning the keypad into cursor keys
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

#include "platform/sdl/driver.h"

namespace sdl_driver {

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

// SDL learns the NumLock state only from the lock key pressed in its own
// windows; on X11 each key event carries the server's state as it was for
// that key, and its X event comes before SDL's.
bool numLockOn(WindowRecord* window, const SDL_KeyboardEvent& event) {
    if (nativeOf(window)->xWindow != 0 && state().keyboard.haveNativeNumLock) {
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

static_assert(SDL_NUM_SCANCODES <= win32_core::kMaxScanCodes, "the core keeps every scan code");

void translateKeyEvent(const SDL_KeyboardEvent& event) {
    WindowRecord* window = windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    const bool keypad = event.keysym.scancode >= SDL_SCANCODE_KP_1 &&
                        event.keysym.scancode <= SDL_SCANCODE_KP_PERIOD;
    const bool down = event.type == SDL_KEYDOWN;
    const int key = virtualKeyOf(event.keysym.sym, event.keysym.scancode,
                                 !keypad || numLockOn(window, event));
    // Alt with Control is AltGr typing a character, not a system key.
    const bool altHeld = (event.keysym.mod & KMOD_ALT) != 0 && (event.keysym.mod & KMOD_CTRL) == 0;
    win32_core::keyInput(window, key, event.keysym.scancode, down, event.repeat != 0, altHeld);
}

}  // namespace sdl_driver
