// MessageBoxA's box as the desktop shows one: GTK 3's message dialog.
//
// [X] the icon asked for: question, exclamation (warning), hand (error),
//     asterisk (information); none without an icon flag
// [X] Yes and No with their mnemonics, taken without Alt as in a Windows
//     box: y and n answer on the key press
// [X] Enter chooses the default button; Escape and the dialog's close the
//     one that backs out (message_box.cpp says which)
// [X] centred on the screen, above other windows
// [X] GTK loaded only when the first box is shown, so that nothing else pays
//     for it, and started once (gtk_init_check)
// [X] closed from another thread, as a signal does (signals.cpp)
// [X] SDL's video and the GL driver made ready while the first box is read
// [ ] the owner window: the box stands on its own, modal to the program
//
// GTK comes in with dlopen: a program that shows no box does not load its
// libraries at start, and a machine without GTK still shows SDL's box. Only
// GTK's types and constants are taken from its headers; every call goes
// through the table below, so nothing links against GTK. GTK is told to
// leave the program's locale alone: the program formats its numbers in the C
// locale.
#include <dlfcn.h>
#include <stdio.h>
#include <gtk/gtk.h>

#include "platform/sdl/driver.h"

namespace sdl_driver {

#define ORVANTH_GTK_CALLS(X)                 \
    X(gtk_disable_setlocale)                 \
    X(gdk_set_allowed_backends)              \
    X(gtk_init_check)                        \
    X(gtk_message_dialog_new)                \
    X(gtk_dialog_add_button)                 \
    X(gtk_dialog_set_default_response)       \
    X(gtk_dialog_run)                        \
    X(gtk_dialog_response)                   \
    X(gtk_window_set_title)                  \
    X(gtk_window_set_position)               \
    X(gtk_window_set_keep_above)             \
    X(gtk_window_set_mnemonic_modifier)      \
    X(gtk_image_new_from_icon_name)          \
    X(gtk_widget_show)                       \
    X(gtk_widget_destroy)                    \
    X(gtk_events_pending)                    \
    X(gtk_main_iteration)                    \
    X(gdk_display_get_default)               \
    X(gdk_display_flush)                     \
    X(g_object_set)                          \
    X(g_idle_add)

struct GtkState {
#define ORVANTH_GTK_POINTER(name) decltype(&::name) name;
    ORVANTH_GTK_CALLS(ORVANTH_GTK_POINTER)
#undef ORVANTH_GTK_POINTER
    bool started;     // gtk_init_check succeeded
    GtkWidget* open;  // the dialog being run, null between boxes
};

}  // namespace sdl_driver

namespace {

using sdl_driver::GtkState;

constexpr UINT kIconMask = 0x000000F0;

// Loads GTK and starts it, once; null when it is not there or cannot open
// the display.
GtkState* startedGtk() {
    static bool tried = false;
    if (tried) {
        GtkState* gtk = sdl_driver::state().gtk;
        return gtk != nullptr && gtk->started ? gtk : nullptr;
    }
    tried = true;
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    GtkState* gtk = new GtkState();
#define ORVANTH_GTK_LOAD(name)                                                         \
    gtk->name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));            \
    if (gtk->name == nullptr) {                                                        \
        sdl_driver::reportFailure("MessageBoxA", "GTK 3 lacks " #name "; using SDL's box"); \
        delete gtk;                                                                    \
        return nullptr;                                                                \
    }
    ORVANTH_GTK_CALLS(ORVANTH_GTK_LOAD)
#undef ORVANTH_GTK_LOAD
    gtk->gtk_disable_setlocale();
    // The box goes where the program's windows go: on the X display whenever
    // one answers (window.cpp asks SDL for X11 then), so that it stands
    // above them, and on Wayland only where X is not there.
    if (sdl_driver::xDisplay() != nullptr) gtk->gdk_set_allowed_backends("x11");
    gtk->started = gtk->gtk_init_check(nullptr, nullptr) != FALSE;
    // Kept for good: GTK cannot be unloaded once started, and a later box
    // (or the signal thread) finds it here.
    sdl_driver::state().gtk = gtk;
    return gtk->started ? gtk : nullptr;
}

GtkMessageType messageTypeFor(UINT type) {
    switch (type & kIconMask) {
        case MB_ICONHAND: return GTK_MESSAGE_ERROR;
        case MB_ICONEXCLAMATION: return GTK_MESSAGE_WARNING;
        case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
        case MB_ICONASTERISK: return GTK_MESSAGE_INFO;
        default: return GTK_MESSAGE_OTHER;
    }
}

// GTK 3 draws no icon in a message dialog of its own accord any more; the
// theme's icon for the type is put in the place the dialog keeps for it.
const char* iconNameFor(GtkMessageType type) {
    switch (type) {
        case GTK_MESSAGE_ERROR: return "dialog-error";
        case GTK_MESSAGE_WARNING: return "dialog-warning";
        case GTK_MESSAGE_QUESTION: return "dialog-question";
        case GTK_MESSAGE_INFO: return "dialog-information";
        default: return nullptr;
    }
}

// Runs once the box is up and idle: the program's window comes after its
// question, and what it is made with is made ready while the user reads.
gboolean prepareWhileShown(gpointer) {
    sdl_driver::prepareVideo();
    return FALSE;  // once
}

// Runs on the GTK thread, queued there by closeGtkMessageBoxSoon.
gboolean closeOpenDialog(gpointer) {
    GtkState* gtk = sdl_driver::state().gtk;
    if (gtk != nullptr && gtk->open != nullptr) {
        gtk->gtk_dialog_response(reinterpret_cast<GtkDialog*>(gtk->open), GTK_RESPONSE_DELETE_EVENT);
    }
    return FALSE;  // once
}

}  // namespace

namespace sdl_driver {

int showGtkMessageBox(const char* caption, const char* text, UINT type,
                      const BoxButtons& buttons) {
    GtkState* gtk = startedGtk();
    if (gtk == nullptr) return 0;

    const GtkMessageType messageType = messageTypeFor(type);
    GtkWidget* dialog = gtk->gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageType,
                                                    GTK_BUTTONS_NONE, "%s", text);
    GtkWindow* window = reinterpret_cast<GtkWindow*>(dialog);
    GtkDialog* asDialog = reinterpret_cast<GtkDialog*>(dialog);
    gtk->gtk_window_set_title(window, caption);
    // The answers are the platform's own numbers: IDYES, IDNO and so on.
    for (int i = 0; i < buttons.count; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "%s%s", buttons.mnemonic[i] ? "_" : "",
                      buttons.labels[i]);
        gtk->gtk_dialog_add_button(asDialog, label, buttons.ids[i]);
    }
    gtk->gtk_dialog_set_default_response(asDialog, buttons.ids[buttons.defaultIndex]);
    // A Windows box takes its mnemonics without Alt.
    gtk->gtk_window_set_mnemonic_modifier(window, static_cast<GdkModifierType>(0));
    gtk->gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk->gtk_window_set_keep_above(window, TRUE);
    if (const char* icon = iconNameFor(messageType)) {
        GtkWidget* image = gtk->gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
        gtk->gtk_widget_show(image);
        gtk->g_object_set(dialog, "image", image, nullptr);
    }

    gtk->open = dialog;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) gtk->g_idle_add(prepareWhileShown, nullptr);
    const int response = gtk->gtk_dialog_run(asDialog);
    gtk->open = nullptr;
    gtk->gtk_widget_destroy(dialog);
    // The box goes from the screen now, not at GTK's next use.
    while (gtk->gtk_events_pending()) gtk->gtk_main_iteration();
    gtk->gdk_display_flush(gtk->gdk_display_get_default());

    for (int i = 0; i < buttons.count; ++i) {
        if (response == buttons.ids[i]) return response;
    }
    // Escape, the dialog's close button, or a close from elsewhere.
    return buttons.ids[buttons.escapeIndex];
}

void closeGtkMessageBoxSoon() {
    GtkState* gtk = state().gtk;
    if (gtk != nullptr) gtk->g_idle_add(closeOpenDialog, nullptr);
}

}  // namespace sdl_driver
