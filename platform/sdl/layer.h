// The Linux layer's private header: its one state record and the calls its
// files make on each other. Nothing outside platform/sdl includes it.
//
// Every file reaches the state the same way, through state(). Each block
// below names the file that owns it: that file alone writes those fields and
// defines those functions. The files stand in layers, each using only the ones
// beneath it:
//
//   window.cpp, message_box.cpp          windows and classes, boxes
//   display_modes.cpp, gl_context.cpp,   what a window is made with and of
//   fonts.cpp (platform/outline)
//   events.cpp                           the event pump, PeekMessageA, WaitMessage
//   keyboard.cpp, mouse.cpp              SDL and X input into messages
//   message_queue.cpp                    the queues, posting and dispatching
//   layer.cpp                            the state, handles, SDL start-up, failure lines
//
// An HWND is the address of a WindowRecord, an HDC the address of the
// DeviceContext inside it, an HGLRC the address of a GlContextRecord, an HFONT
// that of a font record (fonts.cpp). Every entry point checks a handle against
// the live records before using it, so a stale or foreign handle fails as it
// does on Windows instead of being dereferenced.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "platform/win32.h"

namespace sdl_layer {

struct WindowRecord;

// ------------------------------------------------------------- message_queue.cpp

struct QueuedMessage {
    MSG msg;
    std::uint64_t order;  // program-wide posting order, for the unfiltered PeekMessageA
};

// Fixed size, so that posting and taking in the frame loop never allocate.
// Windows also caps a queue and fails the post when it is full; input has a
// reserve beyond the posts' share, so that no key or button is lost to posts.
constexpr std::size_t kPostedCapacity = 1024;
constexpr std::size_t kQueueCapacity = kPostedCapacity + 256;

struct MessageQueue {
    QueuedMessage items[kQueueCapacity];
    std::size_t head;
    std::size_t count;
    bool reportedFull;
};

// Calls the window's procedure at once, as Windows does for the messages it
// sends rather than posts.
LRESULT sendMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends the user's input to the window's queue. A move replaces a move
// still waiting at the end of the queue, as on Windows, where at most one
// move is pending, for the latest position.
bool postToWindow(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
// The oldest message within the filter (0, 0: any) of one window's queue, of
// the thread's (hwnd -1) or of all of them (null); false when there is none
// or the window does not exist.
bool takeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
// Whether anything was posted since the last takeMessage looked.
bool postedSinceLastLook();

// ------------------------------------------------------------------ keyboard.cpp

struct KeyboardState {
    // Another key went down while Alt was held: Alt's release is then a
    // plain key-up, as on Windows.
    bool altCombined;
    // NumLock as the X server had it for the latest key event, once one came.
    bool haveNativeNumLock;
    bool nativeNumLock;
    // The code each key went down with, until it goes up.
    int pressedAs[SDL_NUM_SCANCODES];
};

// The Windows virtual-key code of an SDL key, 0 for a key with no code.
int virtualKeyOf(SDL_Keycode key, SDL_Scancode scancode, bool numLock);
void translateKeyEvent(const SDL_KeyboardEvent& event);
// Takes the lock state from an X key event, which comes before SDL's.
void noteNativeKeyEvent(const SDL_SysWMmsg* message);

// --------------------------------------------------------------------- mouse.cpp

struct MouseState {
    // MK_LBUTTON, MK_RBUTTON and MK_MBUTTON as the latest mouse event left
    // them: from the X server's events for a window with an X window, else
    // from SDL's. SDL's own state may already be ahead of the event being
    // translated.
    WPARAM heldButtons;
    // Windows' cursor display counter: the cursor shows while it is >= 0.
    int cursorCounter;
};

bool insideClientArea(WindowRecord* window, int x, int y);
void translateMouseMotion(const SDL_MouseMotionEvent& event);
void translateMouseButton(const SDL_MouseButtonEvent& event);
void translateNativeEvent(const SDL_SysWMmsg* message);
// Takes note of the X window behind a new window, whose buttons then come
// from X events.
void recordNativeWindow(WindowRecord* window);

// -------------------------------------------------------------------- events.cpp

// Turns every pending SDL event into messages for its window.
void pumpEvents();

// ------------------------------------------------------------- display_modes.cpp

struct DisplayState {
    // The mode of the last successful ChangeDisplaySettingsA, while
    // haveSwitchedMode; a popup window created meanwhile goes fullscreen in it.
    bool haveSwitchedMode;
    SDL_DisplayMode switchedMode;
};

// The switched mode, null while the desktop mode is in force.
const SDL_DisplayMode* switchedDisplayMode();
// Whether the display already shows this mode, so that no switch is needed.
bool displayAlreadyInMode(const SDL_DisplayMode& mode);
// Writes the fullscreen state on a fullscreen window before it is first shown.
void markNativeFullscreen(WindowRecord* window);
// Takes every fullscreen window back to a window on the desktop mode.
void leaveFullscreenWindows();

// ---------------------------------------------------------------- gl_context.cpp

struct GlContextRecord {
    SDL_GLContext sdlContext;
};

constexpr std::size_t kMaxGlContexts = 16;

struct GlState {
    GlContextRecord* contexts[kMaxGlContexts];
    // What this thread has current, as WGL sees it.
    HDC currentDc;
    HGLRC currentContext;
};

// The GL attributes every window is made with; SDL takes them at window creation.
void setGlWindowAttributes();
// Forgets the GL state bound to a window that is about to be destroyed.
void releaseGlStateOf(WindowRecord* window);

// --------------------------------------------------------------------- fonts.cpp

// Takes whatever is selected into a device context out of it, for a context
// that goes away with its window: a font left selected there could otherwise
// never be deleted.
void dropSelection(HGDIOBJ& selectedObject);

// -------------------------------------------------------------------- window.cpp

struct DeviceContext {
    WindowRecord* owner;
    int pixelFormat;  // 0 until SetPixelFormat (gl_context.cpp)
    // The object of the last SelectObject, null until one is selected
    // (fonts.cpp). A window has exactly one device context for its whole life
    // (CS_OWNDC is how the shell asks for it), so the selection stays between
    // GetDC calls.
    HGDIOBJ selectedObject;
};

struct WindowRecord {
    SDL_Window* sdlWindow;
    std::uint32_t sdlWindowId;
    // The X window when SDL runs on X11, else 0: its buttons come from X
    // events (mouse.cpp).
    std::uintptr_t nativeWindow;
    // Where the pointer is in client coordinates, also outside, as far as
    // SDL's moves tell (mouse.cpp).
    bool pointerKnown;
    int pointerX;
    int pointerY;
    int classIndex;
    WNDPROC procedure;
    DWORD style;
    DWORD exStyle;
    LONG_PTR userData;
    bool shown;
    // The first WM_SIZE has been sent (at creation for a popup, else when shown).
    bool sizeReported;
    bool destroying;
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

// Everything the layer keeps between calls.
struct LayerState {
    ClassRecord classes[kMaxClasses];        // window.cpp
    WindowRecord* windows[kMaxWindows];      // window.cpp; in no order, empty slots null
    MessageQueue threadQueue;                // message_queue.cpp: posted to no window
    std::uint64_t nextOrder;                 // message_queue.cpp
    // nextOrder as it stood at the last look into the queues: WaitMessage
    // waits for anything newer, as Windows' does (message_queue.cpp).
    std::uint64_t seenOrder;
    KeyboardState keyboard;                  // keyboard.cpp
    MouseState mouse;                        // mouse.cpp
    GlState gl;                              // gl_context.cpp
    DisplayState display;                    // display_modes.cpp
    std::unordered_set<HFONT> fonts;         // fonts.cpp: every live font
    bool videoFailed;                        // layer.cpp: SDL's video would not start
};

LayerState& state();

HWND handleOf(WindowRecord* window);
WindowRecord* windowFromHandle(HWND hwnd);
WindowRecord* windowFromSdlId(std::uint32_t id);
DeviceContext* deviceContextFromHandle(HDC hdc);

// Brings SDL's video subsystem up on first use; false when there is no display.
bool ensureVideo();

// One line on standard error: the program, the failing call and its cause,
// as Linux programs tell why something did not work.
void reportFailure(const char* call, const char* cause);
// The same with SDL_GetError() as the cause, after what SDL was asked to do.
void reportSdlFailure(const char* call, const char* sdlCall);

}  // namespace sdl_layer
