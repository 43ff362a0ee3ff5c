// The browser driver's private header: its one state record and the calls
// its files make on each other. Nothing outside platform/web includes it.
//
// The driver fills the core's driver table (platform/core/driver.h) for a
// page: the page is the desktop and each window a <canvas> of it, inside the
// page's stage (the element the Fullscreen API makes cover the screen). The
// core keeps the classes, windows, queues, GDI and WGL bookkeeping; the
// driver makes the canvases, WebGL contexts (with the GL subset of
// platform/webgl_gl over them), boxes and glyphs, and the page's listeners
// call the core's input calls.
//
// Every file reaches the state through state(); each block below names the
// file that owns it, which alone writes those fields. The files stand in
// layers, each using only the ones beneath it:
//
//   window.cpp, message_box.cpp          canvases, boxes
//   display_modes.cpp, gl_context.cpp,   what a window is made with and of
//   fonts.cpp
//   events.cpp                           page events, the wait
//   keyboard.cpp, mouse.cpp              DOM input into the core's input calls
//   driver.cpp                            the state, the driver table
//
// A core window's `native` is the NativeWindow below; a GL context of the
// core is a web_gl::Context, a font a token of fonts.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/core.h"
#include "platform/win32.h"

namespace web_driver {

using win32_core::WindowRecord;

// The entries of the driver table (platform/core/driver.h says what each
// must do) are declared below with the file of their concern; driver.cpp
// fills the table with them by name, and leaves the null driver's where a
// page has nothing of its own: the display is there, frames are Windows',
// a canvas keeps its size, events come by listeners, fonts need no freeing.

// ------------------------------------------------------------------ keyboard.cpp

// DOM key codes ("KeyA", "F1") this driver knows, as small numbers: the scan
// codes it gives the core.
constexpr int kMaxPhysicalKeys = 128;

// The virtual-key code of a DOM key event: `code` names the physical key,
// `key` its meaning in the layout; 0 for a key with no code.
int virtualKeyOf(const char* code, const char* key);
// Listens to the canvas's keys; the browser's own use of the keys the
// program needs is stopped while the canvas has the focus.
void listenToKeys(WindowRecord* window);

// --------------------------------------------------------------------- mouse.cpp

struct MouseState {
    // The core's word on the pointer, which every canvas made later takes too.
    bool cursorHidden;
};

void listenToMouse(WindowRecord* window);
// Shows or hides the pointer over every canvas.
void showCursor(bool shown);

// -------------------------------------------------------------------- events.cpp

// Listens to what the page tells about a window: visibility (minimised).
void listenToPage(WindowRecord* window);
void stopListening(WindowRecord* window);
win32_core::WaitResult waitForEvents();

// ------------------------------------------------------------- display_modes.cpp

struct DisplayState {
    // The stage was put fullscreen and not yet taken back.
    bool stageFullscreen;
    bool listening;
};

LONG switchDisplayMode(win32_core::DisplayModeRequest* mode);
// Places a window's canvas on the stage: at its position on the page, or
// scaled to fit the screen when it is a popup in the switched mode.
void placeCanvas(WindowRecord* window);

// ---------------------------------------------------------------- gl_context.cpp

struct GlState {
    double lastSwap;  // when the previous SwapBuffers returned (ms)
};

void* createGlContext(WindowRecord* window);
bool makeGlCurrent(WindowRecord* window, void* context);
void deleteGlContext(void* context);
bool swapBuffers(WindowRecord* window);

// --------------------------------------------------------------------- fonts.cpp

void* createFont(const win32_core::FontRequest& request);
bool compileGlyphOutlines(void* font, const win32_core::GlyphOutlineRequest& request,
                          GLYPHMETRICSFLOAT* metrics);


// -------------------------------------------------------------------- window.cpp

constexpr std::size_t kMaxSelector = 32;

struct NativeWindow {
    int number;                   // the canvas is #orvanth-window-<number>
    char selector[kMaxSelector];  // "#orvanth-window-<number>"
    // Where the window stands on the stage when no mode is switched: its
    // frame's corner and outer size, and the client area's place in it.
    int x;
    int y;
    int outerWidth;
    int outerHeight;
    int clientLeft;
    int clientTop;
};

NativeWindow* nativeOf(WindowRecord* window);
WindowRecord* windowFromNumber(int number);

bool createWindow(WindowRecord* window, const win32_core::NativeWindowRequest& request);
void showWindow(WindowRecord* window, bool shown);
void destroyWindow(WindowRecord* window);
void allowScreenSaver(bool allowed);


// ---------------------------------------------------------------- message_box.cpp

int messageBox(WindowRecord* owner, const char* caption, const char* text, UINT type,
               const win32_core::BoxButtons& buttons);

// ---------------------------------------------------------------------- driver.cpp

struct DriverState {
    int nextWindowNumber;  // window.cpp
    MouseState mouse;      // mouse.cpp
    GlState gl;            // gl_context.cpp
    DisplayState display;  // display_modes.cpp
};

DriverState& state();

using win32_core::reportFailure;

}  // namespace web_driver
