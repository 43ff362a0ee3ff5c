// The keyboard: DOM key events on a window's canvas into Windows virtual-key
// codes, handed to the core with the key's number (which makes the messages).
//
// [X] letters, digits, F1-F12, arrows, Page Up/Down, Home, End, Insert,
//     Delete, the numpad's digits and operators, Enter, Escape, Space, Tab,
//     Backspace, the modifiers (generic codes only), Pause and the locks
// [X] NumLock off: the keypad's digits and point as the cursor keys
// [X] auto-repeat as further key-downs; AltGr (Alt with Control) is not Alt
// [X] the browser's own use of these keys (F1 help, F3 find, F5 reload, F6
//     the address bar, F10 the menu, the arrows, Page Up/Down and Space
//     scrolling) is stopped while the canvas has the focus; F11 and F12 stay
//     the browser's
// [ ] keys the browser keeps for itself (Ctrl+W, Ctrl+T, Alt+F4, and Escape
//     in fullscreen without the Keyboard Lock API) never reach the page
//
// Letters and digits follow the key's meaning in the layout (`key`), as
// virtual-key codes do on Windows; when the layout gives no Latin letter or
// digit, the key's position (`code`) decides. Every other key goes by position.
#include <emscripten/html5.h>

#include <cstring>

#include "platform/web/driver.h"

namespace {

struct PhysicalKey {
    const char* code;
    int virtualKey;
};

// Index in this table is the key's number, the scan code the core is given.
const PhysicalKey kKeys[] = {
    {"KeyA", 'A'}, {"KeyB", 'B'}, {"KeyC", 'C'}, {"KeyD", 'D'}, {"KeyE", 'E'}, {"KeyF", 'F'},
    {"KeyG", 'G'}, {"KeyH", 'H'}, {"KeyI", 'I'}, {"KeyJ", 'J'}, {"KeyK", 'K'}, {"KeyL", 'L'},
    {"KeyM", 'M'}, {"KeyN", 'N'}, {"KeyO", 'O'}, {"KeyP", 'P'}, {"KeyQ", 'Q'}, {"KeyR", 'R'},
    {"KeyS", 'S'}, {"KeyT", 'T'}, {"KeyU", 'U'}, {"KeyV", 'V'}, {"KeyW", 'W'}, {"KeyX", 'X'},
    {"KeyY", 'Y'}, {"KeyZ", 'Z'},
    {"Digit0", '0'}, {"Digit1", '1'}, {"Digit2", '2'}, {"Digit3", '3'}, {"Digit4", '4'},
    {"Digit5", '5'}, {"Digit6", '6'}, {"Digit7", '7'}, {"Digit8", '8'}, {"Digit9", '9'},
    {"F1", VK_F1}, {"F2", VK_F2}, {"F3", VK_F3}, {"F4", VK_F4}, {"F5", VK_F5}, {"F6", VK_F6},
    {"F7", VK_F7}, {"F8", VK_F8}, {"F9", VK_F9}, {"F10", VK_F10}, {"F11", VK_F11},
    {"F12", VK_F12},
    {"Numpad0", VK_NUMPAD0}, {"Numpad1", VK_NUMPAD1}, {"Numpad2", VK_NUMPAD2},
    {"Numpad3", VK_NUMPAD3}, {"Numpad4", VK_NUMPAD4}, {"Numpad5", VK_NUMPAD5},
    {"Numpad6", VK_NUMPAD6}, {"Numpad7", VK_NUMPAD7}, {"Numpad8", VK_NUMPAD8},
    {"Numpad9", VK_NUMPAD9}, {"NumpadDecimal", VK_DECIMAL},
    {"NumpadMultiply", VK_MULTIPLY}, {"NumpadAdd", VK_ADD}, {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadDivide", VK_DIVIDE}, {"NumpadEnter", VK_RETURN},
    {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Backspace", VK_BACK}, {"Tab", VK_TAB},
    {"Space", VK_SPACE}, {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT}, {"End", VK_END},
    {"Home", VK_HOME}, {"ArrowLeft", VK_LEFT}, {"ArrowUp", VK_UP}, {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN}, {"Insert", VK_INSERT}, {"Delete", VK_DELETE},
    {"ShiftLeft", VK_SHIFT}, {"ShiftRight", VK_SHIFT}, {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL}, {"AltLeft", VK_MENU}, {"AltRight", VK_MENU},
    {"Pause", VK_PAUSE}, {"CapsLock", VK_CAPITAL}, {"NumLock", VK_NUMLOCK},
    {"ScrollLock", VK_SCROLL},
};
constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
static_assert(kKeyCount <= web_driver::kMaxPhysicalKeys &&
                  web_driver::kMaxPhysicalKeys <= win32_core::kMaxScanCodes,
              "the core keeps every known key");

int physicalKeyOf(const char* code) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (std::strcmp(kKeys[i].code, code) == 0) return i;
    }
    return -1;
}

// With NumLock off the keypad's digits and point are the cursor keys they
// are labelled with; the browser then names the key by that meaning.
int cursorKeyOfKeypad(const char* code) {
    static const PhysicalKey kCursor[] = {
        {"Numpad4", VK_LEFT}, {"Numpad6", VK_RIGHT}, {"Numpad8", VK_UP},
        {"Numpad2", VK_DOWN}, {"Numpad9", VK_PRIOR}, {"Numpad3", VK_NEXT},
        {"Numpad7", VK_HOME}, {"Numpad1", VK_END},   {"Numpad0", VK_INSERT},
        {"NumpadDecimal", VK_DELETE},
    };
    for (const PhysicalKey& k : kCursor) {
        if (std::strcmp(k.code, code) == 0) return k.virtualKey;
    }
    return 0;
}

bool isKeypadDigitOrPoint(const char* code) {
    return std::strncmp(code, "Numpad", 6) == 0 &&
           ((code[6] >= '0' && code[6] <= '9' && code[7] == '\0') ||
            std::strcmp(code + 6, "Decimal") == 0);
}

// The keys whose default action the browser must not take while the canvas
// has the focus: every key the program may read, F10 and Space besides.
bool browserMustNotAct(int virtualKey) {
    return virtualKey != 0 && virtualKey != VK_F11 && virtualKey != VK_F12;
}

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void* userData) {
    const int number = static_cast<int>(reinterpret_cast<std::intptr_t>(userData));
    web_driver::WindowRecord* window = web_driver::windowFromNumber(number);
    if (window == nullptr) return EM_FALSE;
    const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    // Alt with Control is AltGr typing a character, not a system key.
    const bool altHeld = event->altKey && !event->ctrlKey;
    const int key = win32_core::keyInput(window, web_driver::virtualKeyOf(event->code, event->key),
                                         physicalKeyOf(event->code), down, event->repeat != 0,
                                         altHeld);
    return browserMustNotAct(key) ? EM_TRUE : EM_FALSE;
}

}  // namespace

namespace web_driver {

int virtualKeyOf(const char* code, const char* key) {
    if (isKeypadDigitOrPoint(code)) {
        // NumLock on: the key types its digit or point; off: it moves.
        const bool typesCharacter = key[0] != '\0' && key[1] == '\0';
        if (!typesCharacter) return cursorKeyOfKeypad(code);
    } else if (key[0] != '\0' && key[1] == '\0') {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
        if (c >= 'A' && c <= 'Z') return c;
        if (c >= '0' && c <= '9') return c;
    }
    const int physical = physicalKeyOf(code);
    return physical >= 0 ? kKeys[physical].virtualKey : 0;
}

void listenToKeys(WindowRecord* window) {
    const NativeWindow* native = nativeOf(window);
    void* number = reinterpret_cast<void*>(static_cast<std::intptr_t>(native->number));
    emscripten_set_keydown_callback(native->selector, number, EM_TRUE, onKey);
    emscripten_set_keyup_callback(native->selector, number, EM_TRUE, onKey);
}

}  // namespace web_driver
