// The driver interface: what only a platform can do, as one table of
// functions that the core calls. Each platform fills one (platform/sdl for
// Linux desktops, platform/web for browsers, the null driver for tests and
// for builds without a display), and defines platformDriver() to hand it over.
//
// The core calls a driver only from the thread that drives the program, and
// only with records it holds alive: a window passed in is in the core's table
// (until destroyWindow returns), a context or a font is one the driver made.
// A driver reports back through the core's input calls (core.h), never by
// calling an entry point of platform/win32.h, and it says why a call failed
// with reportFailure before it answers false or null.
#pragma once

#include "platform/win32.h"
#include "platform/window_frame.h"

namespace win32_core {

struct WindowRecord;

// What CreateWindowExA asks of the native window.
struct NativeWindowRequest {
    const char* title;  // never null
    DWORD style;
    DWORD exStyle;
    // The outer rectangle, frame included, as the program asked for it.
    int x;
    int y;
    int width;
    int height;
    // A popup made while a display mode is switched: it covers the display
    // in that mode, whatever rectangle it asked for.
    bool fullscreen;
    int modeWidth;
    int modeHeight;
};

// The client area as the native window has it now.
struct ClientArea {
    int width;
    int height;
    bool maximised;
};

// ChangeDisplaySettingsA's record, the fields it names (DM_ bits) and their values.
struct DisplayModeRequest {
    DWORD fields;
    int width;
    int height;
    DWORD bitsPerPixel;
    DWORD frequency;
};

struct FontRequest {
    int height;
    int weight;
    bool italic;
    DWORD outPrecision;
    const char* faceName;  // null or empty: the platform's stand-in for Arial
};

struct GlyphOutlineRequest {
    DWORD first;
    DWORD count;
    DWORD listBase;
    FLOAT deviation;  // >= 0
    FLOAT extrusion;  // >= 0
    int format;       // WGL_FONT_POLYGONS or WGL_FONT_LINES
};

// The buttons of a box and the answers they give, as Windows lays them out.
constexpr int kMaxBoxButtons = 3;
struct BoxButtons {
    int count;
    int ids[kMaxBoxButtons];
    const char* labels[kMaxBoxButtons];
    // Windows gives Yes and No a mnemonic: y and n answer the box.
    bool mnemonic[kMaxBoxButtons];
    int defaultIndex;  // Enter
    int escapeIndex;   // Escape, and the box's own close button
};

// What the window's system commands ask of the platform.
enum class WindowCommand { kMinimise, kMaximise, kRestore };

// What a wait for the platform's events came to.
enum class WaitResult {
    kEvents,         // something arrived and was pumped into the core
    kNothingCanCome, // no display: only posts could come, and none can now
    kFailed,         // the platform's wait failed (said with reportFailure)
};

// Each entry says when the core may call it and what it may do meanwhile:
//   any time    also before startDisplay, and with no display at all
//   displayed   only once startDisplay has answered true
//   reports     the entry may report input (core.h) before it returns; the
//               core expects that, and queues what comes. An entry not
//               marked so reports nothing.
// No entry calls an entry point of platform/win32.h or sends a message.
// A driver fills its table by name, starting from nullDriver(): an entry it
// leaves is the null driver's, as Wine's user drivers fall back to nulldrv.
struct Driver {
    // Any time. Brings the platform's display up on first need; false when
    // there is none, which it says once.
    bool (*startDisplay)();

    // ---------------------------------------------------------------- windows
    // Any time. The frame around a window of this style as the platform
    // draws it (the window manager's, or platform/window_frame.h's).
    window_frame::Frame (*frameOf)(DWORD style);
    // Displayed. The screen the program's windows are limited to, in the
    // program's units, as Windows' largest tracking size reads it: false
    // when the platform cannot tell (no limit then).
    bool (*screenSize)(int* width, int* height);
    // Displayed; reports (a close already asked for). Makes the native
    // window, hidden, and sets window->native and the client size it got
    // (window->clientWidth, clientHeight). The request is already within
    // Windows' limits.
    bool (*createWindow)(WindowRecord* window, const NativeWindowRequest& request);
    // Displayed, for a window it made, as every window entry below.
    void (*showWindow)(WindowRecord* window, bool shown);
    // The client area the native window has now; the core tells it in WM_SIZE.
    ClientArea (*clientArea)(WindowRecord* window);
    // Reports. Minimises, maximises or restores the window as the platform
    // can; its answer comes back as windowStateInput, at once or later.
    void (*systemCommand)(WindowRecord* window, WindowCommand command);
    // Ends the native window; the core forgets the record afterwards.
    void (*destroyWindow)(WindowRecord* window);
    // Any time. False while a window refuses the screen saver.
    void (*allowScreenSaver)(bool allowed);
    // Any time. Whether the pointer shows over the program's windows.
    void (*showCursor)(bool shown);

    // ------------------------------------------------------------------ events
    // Any time; reports. Turns every pending platform event into the core's
    // input calls; never waits.
    void (*pumpEvents)();
    // Any time; reports. Waits until at least one event has come, and pumps it.
    WaitResult (*waitForEvents)();

    // ---------------------------------------------------------- display modes
    // Displayed, but null (back to the desktop's mode) any time; reports.
    // Switches the first display to the mode, writing back the size it
    // switched to where the record names none. DISP_CHANGE_BADMODE for a mode
    // the display does not offer, DISP_CHANGE_FAILED when the platform refused.
    LONG (*switchDisplayMode)(DisplayModeRequest* mode);

    // -------------------------------------------------------------------- GL
    // Displayed, for the window's one pixel format (RGBA, double-buffered, 8
    // bits a colour, at least 16 depth bits), as every GL entry below. A
    // context whose window is the one given; the contexts current before
    // stay current (the core's currentGl()). Null on failure.
    void* (*createGlContext)(WindowRecord* window);
    // Makes the context current on the window; both null: none current.
    bool (*makeGlCurrent)(WindowRecord* window, void* context);
    // Frees a context the core no longer has current anywhere.
    void (*deleteGlContext)(void* context);
    // Reports (a browser hands it its turn here). Shows the window's back
    // buffer; the window's context is current.
    bool (*swapBuffers)(WindowRecord* window);

    // ----------------------------------------------------------------- fonts
    // Any time. The face the platform picks for the request, null when none fits.
    void* (*createFont)(const FontRequest& request);
    void (*deleteFont)(void* font);
    // Displayed, with a context current. One display list per code of the
    // request, in em units, ending with the glyph's advance; metrics, when
    // not null, get one entry per code.
    bool (*compileGlyphOutlines)(void* font, const GlyphOutlineRequest& request,
                                 GLYPHMETRICSFLOAT* metrics);

    // -------------------------------------------------------------- the rest
    // Any time; reports. A modal box and the id of the button chosen; the
    // platform decides what a box is where no box can be shown.
    int (*messageBox)(WindowRecord* owner, const char* caption, const char* text, UINT type,
                      const BoxButtons& buttons);
    // Any time. The platform's 32-bit millisecond counter.
    DWORD (*tickCount)();
    // Any time. The name failure lines begin with: the one the program was
    // started by.
    const char* (*programName)();
};

// The table of the driver linked into this program.
const Driver& platformDriver();
// The null driver: no display and no GL, a 1024 x 768 screen, windows that
// keep the size they were made with and carry out minimise and restore at
// once, boxes that answer with their default button. Every table starts
// from a copy of it.
const Driver& nullDriver();

}  // namespace win32_core
