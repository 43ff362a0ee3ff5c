// The Linux driver's private header: its one state record and the calls its
// files make on each other. Nothing outside platform/sdl includes it.
//
// The driver fills the core's driver table (platform/core/driver.h) with SDL2,
// X11 and GTK: the core keeps the classes, windows, queues, GDI and WGL
// bookkeeping, and this driver makes the native windows, contexts, boxes and
// fonts, and pumps SDL's and X's events into the core's input calls.
//
// Every file reaches the state the same way, through state(). Each block
// below names the file that owns it: that file alone writes those fields and
// defines those functions. The files stand in layers, each using only the ones
// beneath it:
//
//   window.cpp, message_box.cpp          native windows, boxes
//   managed_window.cpp,                  the desktop around them: its window
//   window_manager.cpp, signals.cpp,     manager, signals and dialogs
//   gtk_message_box.cpp
//   display_modes.cpp, gl_context.cpp,   what a window is made with and of
//   fonts.cpp (platform/outline),
//   desktop_scale.cpp, scaled_framebuffer.cpp
//   events.cpp                           the event pump and the wait
//   keyboard.cpp, mouse.cpp              SDL and X input into the core's input calls
//   driver.cpp                           the state, SDL start-up, the driver table
//
// A core window's `native` is the NativeWindow below; a GL context of the
// core is an SDL_GLContext, a font the record of fonts.cpp.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/core/core.h"
#include "platform/win32.h"
#include "platform/window_frame.h"

// Xlib's display record, for the driver's own connection (driver.cpp).
struct _XDisplay;

namespace sdl_driver {

using win32_core::WindowRecord;
using win32_core::BoxButtons;
using win32_core::kMaxBoxButtons;

// The entries of the driver table (platform/core/driver.h says what each
// must do) are declared below with the file of their concern; driver.cpp
// fills the table with them by name.

// ------------------------------------------------------------------ keyboard.cpp

struct KeyboardState {
    // NumLock as the X server had it for the latest key event, once one came.
    bool haveNativeNumLock;
    bool nativeNumLock;
};

// The Windows virtual-key code of an SDL key, 0 for a key with no code.
int virtualKeyOf(SDL_Keycode key, SDL_Scancode scancode, bool numLock);
void translateKeyEvent(const SDL_KeyboardEvent& event);
// Takes the lock state from an X key event, which comes before SDL's.
void noteNativeKeyEvent(const SDL_SysWMmsg* message);

// --------------------------------------------------------------------- mouse.cpp

bool insideClientArea(WindowRecord* window, int x, int y);
void showCursor(bool shown);
void translateMouseMotion(const SDL_MouseMotionEvent& event);
void translateMouseButton(const SDL_MouseButtonEvent& event);
void translateXPointerEvent(const SDL_SysWMmsg* message);
// Takes note of the X window behind a new window, whose buttons then come
// from X events.
void recordNativeWindow(WindowRecord* window);

// -------------------------------------------------------------------- events.cpp

// Turns every pending SDL event into the core's input calls.
void pumpEvents();
win32_core::WaitResult waitForEvents();

// ------------------------------------------------- window_manager.cpp, managed_window.cpp

// Xlib's ids of windows and atoms, as Xlib types them.
using XId = unsigned long;

struct WindowManagerState {
    // The manager's check window the frames below were asked of, 0 for none.
    unsigned long checkWindow;
    // Its frame around a decorated window: [0] fixed size, [1] sizable.
    bool frameKnown[2];
    window_frame::Frame frames[2];
    // It left a frame request unanswered: it is not asked again.
    bool untold;
    // The X window last fitted into the work area, the manager's frame
    // window around it (0 for none) and the frame it had then. The program
    // shows one framed window at a time, so one is followed.
    std::uintptr_t followedClient;
    std::uintptr_t followedFrame;
    window_frame::Frame fittedFrame;
};

// Where an SDL window goes for a framed or plain window asked for at an outer
// rectangle, and the size of its client area.
struct ClientPlacement {
    int x;
    int y;
    int width;
    int height;
};

// window_manager.cpp: the value of a window property of 32-bit items, or 0
// items when the window has none (or is gone: a manager's check window may
// be stale).
int readCardinals(_XDisplay* display, XId window, XId property, XId type, long* out, int most);
// The manager's check window, 0 when no manager runs.
XId runningManager(_XDisplay* display);
// The manager's frame for a window of this style, or null when no manager runs.
const window_frame::Frame* managerFrameOf(DWORD style);
// The work area of the current desktop, the whole screen when the manager
// names none.
SDL_Rect workArea(_XDisplay* display);
// Has SDL's connection, whose events the pump reads, hear of the frame
// window's changes of size and place.
void followFrameWindow(SDL_Window* sdlWindow, XId frameWindow);
// The frame around a window of this style: the window manager's when one
// runs, else the one Windows draws.
window_frame::Frame frameOfWindow(DWORD style);
// managed_window.cpp: the outer rectangle, limited as the manager limits it,
// turned into the SDL window's position and client size.
ClientPlacement placeFramedWindow(DWORD style, int x, int y, int width, int height);
// Whether a window manager runs, whose frames are device pixels.
bool windowManagerRuns();
// Returns once a running manager has let go of the hidden window.
void waitUntilWithdrawn(SDL_Window* window);

// Once a framed window is first mapped under a manager: takes the frame the
// manager really drew as its frame from then on, and moves and sizes the
// window so that the whole frame lies in the work area.
void fitFrameIntoWorkArea(WindowRecord* window);
// Fits the followed window again when the manager changed its frame.
void noteFrameChange(const SDL_SysWMmsg* message);

// What the X server holds of a window's state now, whatever order the
// manager's events came in: iconic (ICCCM's IconicState, or EWMH's hidden
// state) and maximised both ways.
struct XWindowState {
    bool iconic;
    bool maximised;
};
XWindowState xWindowStateOf(std::uintptr_t xWindow);

// ------------------------------------------------------------- display_modes.cpp

struct DisplayState {
    // SDL's record of the mode of the last successful ChangeDisplaySettingsA,
    // while the core has a mode switched; a popup window created meanwhile
    // goes fullscreen in it.
    SDL_DisplayMode switchedMode;
    // The display (monitor) the program's last window was on when it went,
    // which a switch and the fullscreen window after it take: window.cpp
    // writes it. The display of the switched mode, while one is.
    int windowDisplay;
    int switchedDisplay;
};

// The switched mode, null while the desktop mode is in force.
const SDL_DisplayMode* switchedDisplayMode();
// The display of the switched mode (0 while none is switched).
int switchedDisplayIndex();
// Whether the display already shows this mode, so that no switch is needed.
bool displayAlreadyInMode(int display, const SDL_DisplayMode& mode);
// Writes the fullscreen state on a fullscreen window before it is first shown.
void markNativeFullscreen(WindowRecord* window);
LONG switchDisplayMode(win32_core::DisplayModeRequest* mode);

// ------------------------------------------------ desktop_scale.cpp, scaled_framebuffer.cpp

// The GL framebuffer calls the scaled picture is drawn with, once loaded.
struct FramebufferCalls;

struct ScaleState {
    // The desktop's scale on X11 in percent, read once; 0 until then.
    // Windows enlarges a program that does not declare itself DPI-aware by
    // it, and so does the driver: a unit of the program is percent / 100
    // device pixels.
    int percent;
    // scaled_framebuffer.cpp
    bool framebufferCallsTried;
    const FramebufferCalls* framebufferCalls;  // null: none to be had
};

// The offscreen picture of a window on a scaled desktop, in the context it
// was made in: the program draws there in its units, and the swap blows it
// up to the window.
struct ScaledFramebuffer {
    void* context;  // null: none made
    unsigned int framebuffer;
    unsigned int colour;
    unsigned int depth;
    int width;
    int height;
};

// The desktop's scale in percent; 100 where the driver does not scale (not on
// X11, where the compositor scales a buffer not marked as high-DPI by itself).
int desktopScale();
// A device coordinate or size in the program's units, rounded down.
int toUnits(int devicePixels);
// A coordinate or size in the program's units in device pixels, rounded.
int toDevice(int units);
// The window's client size in the program's units.
void clientSizeInUnits(SDL_Window* window, int* width, int* height);
// The frame AdjustWindowRectEx and CreateWindowExA take, in the program's units.
window_frame::Frame frameInUnits(DWORD style);
// placeFramedWindow for a rectangle in the program's units on a scaled
// desktop: the SDL window's place and size in device pixels, a whole number
// of units, and Windows' client size in units.
ClientPlacement placeScaledWindow(DWORD style, int x, int y, int width, int height);
// With the window's context just made current on a scaled desktop: the
// program's drawing goes to the window's offscreen picture from now on.
void bindScaledFramebuffer(WindowRecord* window, void* context);
// Shows the window's picture blown up, when the window has one (a scaled
// desktop); false, with nothing done, when it draws straight into the window.
// The window's context is current.
bool presentScaled(WindowRecord* window);
// The context is going, and the offscreen pictures made in it with it.
void forgetScaledFramebuffers(void* context);

// ---------------------------------------------------------------- gl_context.cpp

// The GL attributes every window is made with; SDL takes them at window creation.
void setGlWindowAttributes();
void* createGlContext(WindowRecord* window);
bool makeGlCurrent(WindowRecord* window, void* context);
void deleteGlContext(void* context);
bool swapBuffers(WindowRecord* window);

// --------------------------------------------------------------------- fonts.cpp

void* createFont(const win32_core::FontRequest& request);
void deleteFont(void* font);
bool compileGlyphOutlines(void* font, const win32_core::GlyphOutlineRequest& request,
                          GLYPHMETRICSFLOAT* metrics);

// -------------------------------------------------------------------- window.cpp

// The native side of a core window.
struct NativeWindow {
    SDL_Window* sdlWindow;
    std::uint32_t sdlWindowId;
    // The X window when SDL runs on X11, else 0: its buttons come from X
    // events (mouse.cpp).
    std::uintptr_t xWindow;
    // Where the pointer is in client coordinates, also outside, as far as
    // SDL's moves tell (mouse.cpp).
    bool pointerKnown;
    int pointerX;
    int pointerY;
    bool shown;
    bool everShown;
    // Wayland: asked larger than the output, maximised once it is shown (window.cpp).
    bool maximiseOnShow;
    // Until then (SDL ticks) a focus event is the answer to the driver's own
    // show or hide, which the core has told already (events.cpp).
    Uint64 ownFocusInUntil;
    Uint64 ownFocusOutUntil;
    // The signals that had come when the window was made (signals.cpp): a
    // close they asked for was told then.
    int signalsBefore;
    ScaledFramebuffer scaled;  // scaled_framebuffer.cpp
};

NativeWindow* nativeOf(WindowRecord* window);
WindowRecord* windowFromSdlId(std::uint32_t id);

bool screenSize(int* width, int* height);
bool createWindow(WindowRecord* window, const win32_core::NativeWindowRequest& request);
void showWindow(WindowRecord* window, bool shown);
win32_core::ClientArea clientArea(WindowRecord* window);
void systemCommand(WindowRecord* window, win32_core::WindowCommand command);
void destroyWindow(WindowRecord* window);
void allowScreenSaver(bool allowed);


// ---------------------------------------------------------- message_box.cpp

int messageBox(WindowRecord* owner, const char* caption, const char* text, UINT type,
               const BoxButtons& buttons);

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
    bool handled[2];  // SIGINT, SIGTERM: the driver's handler is theirs
    int pipeRead;
    int pipeWrite;
    long processId;
    std::atomic<int> signalsTaken;  // SIGINT and SIGTERM that came so far
    std::atomic<Box> openBox;
    std::atomic<long> boxThread;  // the thread showing the box
    // Guards openBox against a box that is just closing.
    std::mutex mutex;
    // The SDL event type a signal's close comes by, registered before the
    // thread that pushes it starts.
    Uint32 closeEventType;
};

// Once, on the driver's first use: SIGINT and SIGTERM from then on ask to close.
void installSignalHandlers();
// How many SIGINT and SIGTERM came since then.
int signalsTaken();
// Whether SIGINT or SIGTERM came since then.
bool closeRequested();
// A signal's close, as the pump takes it from SDL's queue: the newest window
// made before that signal is asked to close.
void translateSignalEvent(const SDL_UserEvent& event);
// Around a box: false, and no box open, when a close was asked for already.
bool beginBox(SignalState::Box kind);
void endBox();

// ---------------------------------------------------------------------- driver.cpp

// Everything the driver keeps between calls.
struct DriverState {
    KeyboardState keyboard;    // keyboard.cpp
    DisplayState display;      // display_modes.cpp
    WindowManagerState manager;      // window_manager.cpp
    ScaleState scale;          // desktop_scale.cpp, scaled_framebuffer.cpp
    SignalState signals;       // signals.cpp
    GtkState* gtk;             // gtk_message_box.cpp, once loaded
    bool glLibraryHeld;        // driver.cpp: prepareVideo loaded the GL driver
    bool videoFailed;          // driver.cpp: SDL's video would not start
    bool videoOnX11;           // driver.cpp: SDL's video driver is x11
    bool xDisplayTried;        // driver.cpp
    _XDisplay* xDisplay;       // driver.cpp: see xDisplay()
};

DriverState& state();

// Brings SDL's video subsystem up on first use; false when there is no display.
bool ensureVideo();
// Brings SDL's video up and loads the GL driver, for a window still to come;
// once, and only while nothing else waits (a box shown before any window).
void prepareVideo();
// The driver's own connection to the X server, for what SDL does not tell
// (the window manager, whether there is an X display at all); opened on first
// use, null when no X server answers.
_XDisplay* xDisplay();

using win32_core::reportFailure;
// The same with SDL_GetError() as the cause, after what SDL was asked to do.
void reportSdlFailure(const char* call, const char* sdlCall);

}  // namespace sdl_driver
