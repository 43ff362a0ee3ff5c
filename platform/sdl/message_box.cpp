// MessageBoxA as a real modal box: GTK 3's message dialog where GTK can open
// the display (gtk_message_box.cpp), SDL's box on an X display where it
// cannot, and standard error where there is no display at all.
//
// [X] the core's buttons (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL, the
//     default one and Escape's)
// [X] MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONQUESTION, MB_ICONASTERISK:
//     GTK's error, warning, question and information icons; SDL's error,
//     warning and information boxes
// [X] Yes and No answer to y and n in GTK's box (SDL's knows no mnemonics)
// [X] the owner window, when there is one, for SDL's box
// [X] no display: the driver decides (neither DISPLAY nor WAYLAND_DISPLAY,
//     or an X server that does not answer), so that SDL never falls back to
//     the zenity program, whose box says nothing on standard error
// [X] a SIGINT or SIGTERM closes the box as Escape would (signals.cpp)
// [X] an X screen of 8-bit colour map entries: SDL's box, black on white
// [ ] MB_ABORTRETRYIGNORE, MB_RETRYCANCEL, MB_HELP, the modality and
//     MB_TOPMOST/MB_SETFOREGROUND flags: taken as OK or ignored
//
// Enter chooses the default button (the first, or the one MB_DEFBUTTON2
// names), Escape the button that backs out: Cancel where there is one, No in
// a Yes/No box, OK in an OK box. Escape answering a Yes/No box is the one
// thing a Windows user does not meet (there a Yes/No box ignores Escape and
// cannot be closed); a Linux desktop's boxes close on Escape. When no box can
// be shown at all, for want of a display, the caption and the text go to
// standard error and the answer is the default button's, so that a question
// asked without a display still gets the answer a user pressing Enter would
// give.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/driver.h"

namespace {

using sdl_driver::BoxButtons;
using sdl_driver::SignalState;

constexpr UINT kIconMask = 0x000000F0;

Uint32 iconFlagsFor(UINT type) {
    switch (type & kIconMask) {
        case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
        case MB_ICONQUESTION:
        case MB_ICONASTERISK: return SDL_MESSAGEBOX_INFORMATION;
        default: return 0;
    }
}

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// An X screen of colour map entries rather than colours (8 bits, as old
// displays and some remote ones have), with the entries of black and white.
// GTK draws nothing readable there, and SDL's box takes its colours' values
// for entries, so that all of them are black.
struct Palette {
    bool paletted;
    unsigned long black;
    unsigned long white;
};

Palette screenPalette() {
    Palette palette = {false, 0, 0};
    Display* display = sdl_driver::xDisplay();
    if (display == nullptr) return palette;
    const int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    // Xlib names the class field c_class in C++.
    palette.paletted = visual->c_class != TrueColor && visual->c_class != DirectColor;
    palette.black = BlackPixel(display, screen);
    palette.white = WhitePixel(display, screen);
    return palette;
}

// The colour that SDL's box turns into the entry given: it writes red, green
// and blue into one value, of which the screen keeps the lowest bits.
SDL_MessageBoxColor entryColour(unsigned long entry) {
    return SDL_MessageBoxColor{static_cast<Uint8>(entry >> 16), static_cast<Uint8>(entry >> 8),
                               static_cast<Uint8>(entry)};
}

// SDL's box, which SDL shows only on an X display here: elsewhere it would
// run zenity. -1 when it could not be shown.
int showSdlMessageBox(sdl_driver::WindowRecord* owner, const char* caption, const char* text, UINT type,
                      const BoxButtons& set) {
    SDL_MessageBoxButtonData buttons[sdl_driver::kMaxBoxButtons] = {};
    for (int i = 0; i < set.count; ++i) {
        buttons[i].buttonid = set.ids[i];
        buttons[i].text = set.labels[i];
        if (i == set.defaultIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == set.escapeIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData box = {};
    box.flags = iconFlagsFor(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = owner != nullptr ? sdl_driver::nativeOf(owner)->sdlWindow : nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = set.count;
    box.buttons = buttons;
    // Black text on white, in the entries the screen has for them.
    SDL_MessageBoxColorScheme scheme = {};
    const Palette palette = screenPalette();
    if (palette.paletted) {
        const SDL_MessageBoxColor black = entryColour(palette.black);
        const SDL_MessageBoxColor white = entryColour(palette.white);
        scheme.colors[SDL_MESSAGEBOX_COLOR_BACKGROUND] = white;
        scheme.colors[SDL_MESSAGEBOX_COLOR_TEXT] = black;
        scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BORDER] = black;
        scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BACKGROUND] = white;
        scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_SELECTED] = black;
        box.colorScheme = &scheme;
    }

    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        // The box's process ended by a signal's close is an answer too.
        if (sdl_driver::closeRequested()) return set.ids[set.escapeIndex];
        sdl_driver::reportSdlFailure("MessageBoxA", "SDL_ShowMessageBox");
        return -1;
    }
    // A box closed by its window's close button reports -1: that is the
    // user backing out, as Escape would.
    return chosen >= 0 ? chosen : set.ids[set.escapeIndex];
}

}  // namespace

int sdl_driver::messageBox(WindowRecord* owner, const char* caption, const char* text, UINT type,
                          const BoxButtons& set) {
    sdl_driver::installSignalHandlers();
    if (named("DISPLAY") || named("WAYLAND_DISPLAY")) {
        if (!screenPalette().paletted) {
            if (!sdl_driver::beginBox(SignalState::Box::kGtk)) return set.ids[set.escapeIndex];
            const int gtkAnswer = sdl_driver::showGtkMessageBox(caption, text, type, set);
            sdl_driver::endBox();
            if (gtkAnswer != 0) return gtkAnswer;
        }
        if (sdl_driver::xDisplay() != nullptr) {
            if (!sdl_driver::beginBox(SignalState::Box::kSdl)) return set.ids[set.escapeIndex];
            const int sdlAnswer = showSdlMessageBox(owner, caption, text, type, set);
            sdl_driver::endBox();
            if (sdlAnswer >= 0) return sdlAnswer;
        }
    }

    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    return set.ids[set.defaultIndex];
}
