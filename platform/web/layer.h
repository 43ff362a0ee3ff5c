// The browser layer's private header: its one state record and the calls its
// files make on each other. Nothing outside platform/web includes it.
//
// The page is the desktop and each window a <canvas> of it, inside the
// page's stage (the element the Fullscreen API makes cover the screen).
// Every file reaches the state through state(); each block below names the
// file that owns it, which alone writes those fields. The files stand in
// layers, each using only the ones beneath it:
//
//   window.cpp, message_box.cpp          windows and classes, boxes
//   display_modes.cpp, gl_context.cpp,   what a window is made with and of
//   fonts.cpp
//   events.cpp                           PeekMessageA, WaitMessage, page events
//   keyboard.cpp, mouse.cpp              DOM input into messages
//   message_queue.cpp                    the queues, posting and dispatching
//   layer.cpp                            the state, handles, failure lines
//
// The GL 1.1 subset over WebGL (gl_*.cpp, glu.cpp) has its own header,
// fixed_function.h; its state lives in the GL context records of gl_context.cpp.
//
// An HWND is the address of a WindowRecord, an HDC the address of the
// DeviceContext inside it, an HGLRC the address of a GlContextRecord, an
// HFONT that of a font record (fonts.cpp); every entry point checks a handle
// against the live records before using it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "platform/win32.h"

namespace web_layer {

struct WindowRecord;
struct GlContextRecord;

// ------------------------------------------------------------- message_queue.cpp

struct QueuedMessage {
    MSG msg;
    std::uint64_t order;  // program-wide posting order, for the unfiltered PeekMessageA
};

// Fixed size, so that posting and taking in the frame loop never allocate;
// input has a reserve beyond the posts' share, as in the Linux layer.
constexpr std::size_t kPostedCapacity = 1024;
constexpr std::size_t kQueueCapacity = kPostedCapacity + 256;

struct MessageQueue {
    QueuedMessage items[kQueueCapacity];
    std::size_t head;
    std::size_t count;
    bool reportedFull;
};

// Calls the window's procedure at once, as Windows does for sent messages.
LRESULT sendMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends the user's input to the window's queue; a move replaces a move
// still waiting at the end of the queue (at most one move is pending).
bool postToWindow(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
bool takeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
bool postedSinceLastLook();

// ------------------------------------------------------------------ keyboard.cpp

// DOM key codes ("KeyA", "F1") this layer knows, as small numbers.
constexpr int kMaxPhysicalKeys = 128;

struct KeyboardState {
    // Another key went down while Alt was held: Alt's release is then a
    // plain key-up, as on Windows.
    bool altCombined;
    // The code each physical key went down with, until it goes up.
    int pressedAs[kMaxPhysicalKeys];
};

// The virtual-key code of a DOM key event: `code` names the physical key,
// `key` its meaning in the layout; 0 for a key with no code.
int virtualKeyOf(const char* code, const char* key);
// Listens to the canvas's keys; the browser's own use of the keys the
// program needs is stopped while the canvas has the focus.
void listenToKeys(WindowRecord* window);

// --------------------------------------------------------------------- mouse.cpp

struct MouseState {
    WPARAM heldButtons;  // MK_ bits as the latest mouse event left them
    int cursorCounter;   // Windows' cursor display counter: shown while >= 0
};

void listenToMouse(WindowRecord* window);
// Shows or hides the pointer over every canvas, after ShowCursor.
void applyCursor();

// -------------------------------------------------------------------- events.cpp

// Listens to what the page tells about a window: visibility (minimised),
// focus, and leaving fullscreen.
void listenToPage(WindowRecord* window);
void stopListening(WindowRecord* window);

// ------------------------------------------------------------- display_modes.cpp

struct DisplayState {
    // The mode of the last successful ChangeDisplaySettingsA, while
    // haveSwitchedMode: the stage covers the screen, and a popup made
    // meanwhile shows in it at that size, scaled to the screen.
    bool haveSwitchedMode;
    int modeWidth;
    int modeHeight;
};

bool displaySwitched();
// Places a window's canvas on the stage: at its position on the page, or
// scaled to fit the screen when it is a popup in the switched mode.
void placeCanvas(WindowRecord* window);

// ---------------------------------------------------------------- gl_context.cpp

constexpr std::size_t kMaxGlContexts = 16;

struct GlState {
    GlContextRecord* contexts[kMaxGlContexts];
    HDC currentDc;
    GlContextRecord* current;  // also what the GL subset draws with
    double lastSwap;           // when the previous SwapBuffers returned (ms)
};

void releaseGlStateOf(WindowRecord* window);

// --------------------------------------------------------------------- fonts.cpp

void dropSelection(HGDIOBJ& selectedObject);

// -------------------------------------------------------------------- window.cpp

struct DeviceContext {
    WindowRecord* owner;
    int pixelFormat;          // 0 until SetPixelFormat (gl_context.cpp)
    HGDIOBJ selectedObject;   // fonts.cpp
};

constexpr std::size_t kMaxSelector = 32;

struct WindowRecord {
    int number;                   // the canvas is #orvanth-window-<number>
    char selector[kMaxSelector];  // "#orvanth-window-<number>"
    int classIndex;
    WNDPROC procedure;
    DWORD style;
    DWORD exStyle;
    LONG_PTR userData;
    // The outer rectangle on the page and the client area inside it; the
    // canvas's drawing buffer is the client size.
    int x;
    int y;
    int clientWidth;
    int clientHeight;
    bool fullscreen;  // a popup made in the switched mode
    bool shown;
    bool sizeReported;
    bool destroying;
    bool minimised;   // the page is hidden (display_modes.cpp, events.cpp)
    bool refusesScreenSaver;
    DeviceContext dc;
    MessageQueue queue;  // message_queue.cpp
};

constexpr std::size_t kMaxClasses = 16;
constexpr std::size_t kMaxClassName = 256;
constexpr std::size_t kMaxWindows = 16;

struct ClassRecord {
    bool used;
    char name[kMaxClassName];
    WNDPROC procedure;
    UINT style;
};

// ---------------------------------------------------------------------- layer.cpp

struct LayerState {
    ClassRecord classes[kMaxClasses];    // window.cpp
    WindowRecord* windows[kMaxWindows];  // window.cpp; in no order, empty slots null
    int nextWindowNumber;                // window.cpp
    MessageQueue threadQueue;            // message_queue.cpp: posted to no window
    std::uint64_t nextOrder;             // message_queue.cpp
    std::uint64_t seenOrder;             // message_queue.cpp
    KeyboardState keyboard;              // keyboard.cpp
    MouseState mouse;                    // mouse.cpp
    GlState gl;                          // gl_context.cpp
    DisplayState display;                // display_modes.cpp
    std::unordered_set<HFONT> fonts;     // fonts.cpp: every live font
};

LayerState& state();

HWND handleOf(WindowRecord* window);
WindowRecord* windowFromHandle(HWND hwnd);
WindowRecord* windowFromNumber(int number);
DeviceContext* deviceContextFromHandle(HDC hdc);

// One line on the console's error stream (the page shows it too when the
// program ends): the program, the failing call and its cause.
void reportFailure(const char* call, const char* cause);

}  // namespace web_layer
