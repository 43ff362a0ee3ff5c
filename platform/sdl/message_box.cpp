// MessageBoxA as a real modal SDL message box.
//
// [X] MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL; MB_DEFBUTTON2 and 3
// [X] MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONQUESTION, MB_ICONASTERISK, as
//     SDL's error, warning and information boxes
// [X] the owner window, when it is one of the layer's
// [ ] MB_ABORTRETRYIGNORE, MB_RETRYCANCEL, MB_HELP, the modality and
//     MB_TOPMOST/MB_SETFOREGROUND flags: taken as OK or ignored
//
// Enter chooses the default button (the first, or the one MB_DEFBUTTON2
// names), Escape the button that backs out: Cancel where there is one, No in
// a Yes/No box, OK in an OK box. When no box can be shown at all, for want of
// a display, the caption and the text go to standard error and the answer is
// the default button's, so that a question asked without a display still gets
// the answer a user pressing Enter would give.
#include <cstdio>

#include "platform/sdl/layer.h"

namespace {

constexpr UINT kButtonsMask = 0x0000000F;
constexpr UINT kIconMask = 0x000000F0;
constexpr UINT kDefaultButtonMask = 0x00000F00;
constexpr UINT kYesNoCancel = 0x00000003;
constexpr int kMaxButtons = 3;

struct ButtonSet {
    int count;
    int ids[kMaxButtons];
    const char* labels[kMaxButtons];
    int escapeIndex;
};

ButtonSet buttonsFor(UINT type) {
    switch (type & kButtonsMask) {
        case MB_OKCANCEL: return {2, {IDOK, IDCANCEL, 0}, {"OK", "Cancel", nullptr}, 1};
        case kYesNoCancel:
            return {3, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, 2};
        case MB_YESNO: return {2, {IDYES, IDNO, 0}, {"Yes", "No", nullptr}, 1};
        default: return {1, {IDOK, 0, 0}, {"OK", nullptr, nullptr}, 0};
    }
}

Uint32 iconFlagsFor(UINT type) {
    switch (type & kIconMask) {
        case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
        case MB_ICONQUESTION:
        case MB_ICONASTERISK: return SDL_MESSAGEBOX_INFORMATION;
        default: return 0;
    }
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (text == nullptr) text = "";
    // The real platform's caption for a box that names none.
    if (caption == nullptr) caption = "Error";

    const ButtonSet set = buttonsFor(type);
    int defaultIndex = static_cast<int>((type & kDefaultButtonMask) >> 8);
    if (defaultIndex >= set.count) defaultIndex = 0;

    SDL_MessageBoxButtonData buttons[kMaxButtons] = {};
    for (int i = 0; i < set.count; ++i) {
        buttons[i].buttonid = set.ids[i];
        buttons[i].text = set.labels[i];
        if (i == defaultIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == set.escapeIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }

    sdl_layer::WindowRecord* ownerWindow = sdl_layer::windowFromHandle(owner);
    SDL_MessageBoxData box = {};
    box.flags = iconFlagsFor(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = ownerWindow != nullptr ? ownerWindow->sdlWindow : nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = set.count;
    box.buttons = buttons;

    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) == 0) {
        // A box closed by its window's close button reports -1: that is the
        // user backing out, as Escape would.
        return chosen >= 0 ? chosen : set.ids[set.escapeIndex];
    }

    sdl_layer::reportSdlFailure("MessageBoxA", "SDL_ShowMessageBox");
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    return set.ids[defaultIndex];
}
