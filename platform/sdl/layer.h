// The Linux layer's private header: its one state record and the calls its
// files make on each other. Nothing outside platform/sdl includes it.
//
// Every file reaches the state the same way, through state(). Each block
// below names the file that owns it: that file alone writes those fields and
// defines those functions. The files stand in layers, each using only the ones
// beneath it:
//
//   window.cpp, message_box.cpp          windows and classes, boxes
//   window_manager.cpp, signals.cpp,     the desktop around them: its window
//   gtk_message_box.cpp                  manager, signals and dialogs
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

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "platform/win32.h"
#include "platform/window_frame.h"

// Xlib's display record, for the layer's own connection (layer.cpp).
struct _XDisplay;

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
// Sends WM_ACTIVATE when the window becomes active or stops being so.
void setActive(WindowRecord* window, bool active);

// ------------------------------------------------------------ window_manager.cpp

struct ManagerState {
    // The manager's check window the frames below were asked of, 0 for none.
    unsigned long checkWindow;
    // Its frame around a decorated window: [0] fixed size, [1] sizable.
    bool frameKnown[2];
    window_frame::Frame frames[2];
};

// Where an SDL window goes for a framed or plain window asked for at an outer
// rectangle, and the size of its client area.
struct ClientPlacement {
    int x;
    int y;
    int width;
    int height;
};

// The frame around a window of this style: the window manager's when one
// runs, else the one Windows draws.
window_frame::Frame frameOfWindow(DWORD style);
// The outer rectangle, limited as Windows or the manager limits it, turned
// into the SDL window's position and client size.
ClientPlacement placeFramedWindow(DWORD style, int x, int y, int width, int height);
// Returns once a running manager has let go of the hidden window.
void waitUntilWithdrawn(SDL_Window* window);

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
    bool active;  // the last WM_ACTIVATE said so (events.cpp)
    // Until then (SDL ticks) a focus event is the answer to the layer's own
    // show or hide, already told (events.cpp).
    Uint64 ownFocusInUntil;
    Uint64 ownFocusOutUntil;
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

// ---------------------------------------------------------- message_box.cpp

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

// -------------------------------------------------------- gtk_message_box.cpp

// Shows the box as GTK 3's message dialog and gives its answer; 0 when GTK
// cannot show one here (GTK is not installed, or it cannot open the display).
int showGtkMessageBox(const char* caption, const char* text, UINT type, const BoxButtons& buttons);
// Has the open GTK box answer as Escape would, from the thread that runs it.
// Called from any thread.
void closeGtkMessageBoxSoon();

struct GtkState;  // gtk_message_box.cpp: GTK as loaded, and the open dialog

// ------------------------------------------------------------------- signals.cpp

struct SignalState {
    enum class Box { kNone, kGtk, kSdl };
    bool installed;
    bool handled[2];  // SIGINT, SIGTERM: the layer's handler is theirs
    int pipeRead;
    int pipeWrite;
    long processId;
    std::atomic<bool> closeRequested;
    std::atomic<Box> openBox;
    std::atomic<long> boxThread;  // the thread showing the box
    // Guards targetWindowId, and openBox against a box that is just closing.
    std::mutex mutex;
    std::uint32_t targetWindowId;  // the SDL window a close goes to, 0 for none
};

// Once, on the layer's first use: SIGINT and SIGTERM from then on ask to close.
void installSignalHandlers();
// Whether SIGINT or SIGTERM came since then.
bool closeRequested();
// The window a signal's close goes to, kept by window.cpp: the newest one.
void setSignalTarget(std::uint32_t sdlWindowId);
void forgetSignalTarget(std::uint32_t sdlWindowId);
// Around a box: false, and no box open, when a close was asked for already.
bool beginBox(SignalState::Box kind);
void endBox();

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
    ManagerState manager;                    // window_manager.cpp
    SignalState signals;                     // signals.cpp
    GtkState* gtk;                           // gtk_message_box.cpp, once loaded
    bool videoFailed;                        // layer.cpp: SDL's video would not start
    bool videoOnX11;                         // layer.cpp: SDL's video driver is x11
    bool xDisplayTried;                      // layer.cpp
    _XDisplay* xDisplay;                     // layer.cpp: see xDisplay()
};

LayerState& state();

HWND handleOf(WindowRecord* window);
WindowRecord* windowFromHandle(HWND hwnd);
WindowRecord* windowFromSdlId(std::uint32_t id);
DeviceContext* deviceContextFromHandle(HDC hdc);

// Brings SDL's video subsystem up on first use; false when there is no display.
bool ensureVideo();
// Brings SDL's video up and loads the GL driver, for a window still to come;
// once, and only while nothing else waits (a box shown before any window).
void prepareVideo();
// The layer's own connection to the X server, for what SDL does not tell
// (the window manager, whether there is an X display at all); opened on first
// use, null when no X server answers.
_XDisplay* xDisplay();

// One line on standard error: the program, the failing call and its cause,
// as Linux programs tell why something did not work.
void reportFailure(const char* call, const char* cause);
// The same with SDL_GetError() as the cause, after what SDL was asked to do.
void reportSdlFailure(const char* call, const char* sdlCall);

}  // namespace sdl_layer
