// The Win32 core: every entry point of platform/win32.h for the builds that
// are not Windows, written once over the driver interface (driver.h). It
// keeps what Windows' user32, gdi32 and opengl32 keep: classes, windows and
// their data, the message queues, the default window procedure, GDI fonts and
// the WGL context table. This header is for the drivers (the fake and the
// tests also use test_controls.h); the program sees only platform/win32.h.
//
// What is implemented, for every driver:
// [X] handles checked against the live records, never reused: a stale or
//     foreign handle fails as on Windows instead of being dereferenced
// [X] RegisterClassExA/UnregisterClassA by name (any ASCII case) or atom;
//     the class's procedure and style; at most 16 classes, none removed
//     while windows of it exist
// [X] CreateWindowExA: top-level windows, WS_POPUP, WS_OVERLAPPEDWINDOW and
//     their parts, WS_VISIBLE, WS_EX_TOPMOST; WM_CREATE with the creation
//     parameter before it returns, -1 refusing the window; a popup learns its
//     size at once, a framed window when first shown; at most 16 windows
// [X] ShowWindow: SW_HIDE, and every other command as a plain show; showing
//     deactivates the window that was active, then activates before the
//     size is told; hiding deactivates; the screen saver question comes
//     with the first show
// [X] AdjustWindowRectEx with the driver's frame
// [X] Get/SetWindowLong(Ptr)A: GWLP_USERDATA only; the 32-bit forms keep a LONG
// [X] DefWindowProcA: WM_CLOSE destroys, SC_CLOSE and Alt+F4 close, SC_MINIMIZE,
//     SC_MAXIMIZE and SC_RESTORE go to the driver, the screen saver and
//     monitor power are granted; everything else answers 0
// [X] one FIFO queue per window and one for the thread; PostMessageA to a
//     window or the thread; a full queue refuses posts while input keeps a
//     reserve; a move replaces a move still waiting at the end
// [X] PeekMessageA with PM_REMOVE or PM_NOREMOVE, a message filter, one
//     window, the thread's queue (-1) or all (null), oldest first across
//     queues; it pumps the driver's events first and never waits
// [X] WaitMessage until something newer than the last look is queued
// [X] DispatchMessageA calls the window's procedure and returns its result
// [X] keys once their virtual-key code is known: WM_KEYDOWN/WM_KEYUP, and
//     WM_SYSKEYDOWN/WM_SYSKEYUP with Alt (not AltGr) and for F10; a key goes
//     up with the code it went down with; the repeat count, Alt and
//     previous-state bits of lParam; Alt released after another key as a
//     plain key-up
// [X] the mouse: the buttons held, WM_MOUSEMOVE and the button messages
//     with their MK_ bits, nothing from outside the client area
// [X] WM_ACTIVATE when the focus comes or goes; WM_SIZE when the window's
//     state or size changes, and only then, with SIZE_MINIMIZED,
//     SIZE_MAXIMIZED and SIZE_RESTORED; the title bar's close and a close
//     the system asks for (a signal) as WM_SYSCOMMAND SC_CLOSE
// [X] Windows' largest tracking size of the driver's screen for framed and
//     sizable windows
// [X] ChangeDisplaySettingsA's bookkeeping: the switched mode, in which a
//     popup made meanwhile goes fullscreen; null restores the desktop's
// [X] ShowCursor's display counter; LoadCursorA for IDC_ARROW only
// [X] MessageBoxA's buttons: MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL,
//     MB_DEFBUTTON2 and 3, Escape's button
// [X] GetDC/ReleaseDC: a window's one device context (CS_OWNDC); one pixel
//     format, RGBA and double-buffered; WGL contexts and what is current;
//     SwapBuffers on the context current on that device context
// [X] CreateFontA/SelectObject/DeleteObject: fonts only, a font selected
//     somewhere is not deleted; wglUseFontOutlinesA on the selected font
// [X] a failing call says why in one line on standard error
// [ ] parents, children, menus, icons, class and window extra bytes, the
//     background brush, other window styles, SetWindowPos
// [ ] message time and point: time is the tick count, the point is (0, 0)
// [ ] WM_CHAR, WM_SETFOCUS, WM_ACTIVATEAPP, WM_PAINT; the scan code and
//     extended-key bits of lParam
// [ ] sent messages across threads, PostThreadMessageA, GetMessageA;
//     the core belongs to the thread that drives the program
// [ ] colour-index, single-buffered, GDI-drawable, stereo or accumulation
//     formats; DescribePixelFormat; wglShareLists; GDI objects but fonts
//
// Every queue has a fixed size, so that posting and taking in the frame loop
// never allocate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/driver.h"
#include "platform/win32.h"

namespace win32_core {

// ----------------------------------------------------------------- the queues

struct QueuedMessage {
    MSG msg;
    std::uint64_t order;  // program-wide posting order, for the unfiltered PeekMessageA
};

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

// ---------------------------------------------------------------- the windows

struct DeviceContext {
    std::uintptr_t handle;
    int pixelFormat;  // 0 until SetPixelFormat
    // A window has exactly one device context for its whole life (CS_OWNDC
    // is how the shell asks for it), so the selection stays between GetDC calls.
    std::uintptr_t selectedFont;  // 0 until one is selected
    int uses;                     // GetDC calls not yet matched by ReleaseDC
};

struct WindowRecord {
    std::uintptr_t handle;
    void* native;  // the driver's own record of the native window
    int classIndex;
    WNDPROC procedure;
    DWORD style;
    DWORD exStyle;
    LONG_PTR userData;
    // The client area as last told (or as made); a minimised window keeps
    // the size it will be restored to.
    int clientWidth;
    int clientHeight;
    // The client area Windows itself would give the window: the creation's
    // rectangle less the frame, or the switched mode for a fullscreen popup,
    // within the limits Windows sets (which the driver writes). The native
    // window may have got another one from a window manager.
    int expectedClientWidth;
    int expectedClientHeight;
    bool shown;
    bool active;     // the last WM_ACTIVATE said so
    bool minimised;  // the last WM_SIZE said SIZE_MINIMIZED
    bool maximised;  // the last WM_SIZE said SIZE_MAXIMIZED
    bool fullscreen; // a popup made in a switched mode
    bool sizeReported;
    bool destroying;
    bool refusesScreenSaver;
    DeviceContext dc;
    MessageQueue queue;
};

constexpr std::size_t kMaxWindows = 16;
constexpr std::size_t kMaxClasses = 16;
constexpr std::size_t kMaxClassName = 256;
constexpr std::size_t kMaxGlContexts = 16;
constexpr std::size_t kMaxFonts = 64;
// Scan codes a driver may give with a key: SDL's and the page's numbering fit.
constexpr int kMaxScanCodes = 512;

// The windows alive, in no order, empty slots null.
WindowRecord* const* windows();
WindowRecord* windowFromHandle(HWND hwnd);
HWND handleOf(const WindowRecord* window);
// The one lookup drivers find their windows with: the live window with a
// native record for which matches(window) holds, or null.
template <typename Matches>
WindowRecord* findWindow(Matches matches) {
    WindowRecord* const* all = windows();
    for (std::size_t i = 0; i < kMaxWindows; ++i) {
        if (all[i] != nullptr && all[i]->native != nullptr && matches(all[i])) return all[i];
    }
    return nullptr;
}
// Calls act(window) for every live window with a native record.
template <typename Act>
void forEachWindow(Act act) {
    WindowRecord* const* all = windows();
    for (std::size_t i = 0; i < kMaxWindows; ++i) {
        if (all[i] != nullptr && all[i]->native != nullptr) act(all[i]);
    }
}
// The window made last of those alive, or null.
WindowRecord* newestWindow();
// The window whose context is current and that context's driver record, or nulls.
WindowRecord* currentGlWindow();
void* currentGlContext();
// The GL contexts made and not yet deleted.
int glContextCount();

// -------------------------------------------------------- what drivers report
// A driver reports what happened natively; the core decides what the program
// is told: the messages and their bits, the buttons held, what is news. Each
// call may come from within any driver entry that pumps events, never from
// another thread.

// The mouse buttons the program hears of, as bits of a set.
enum MouseButton : unsigned {
    kLeftButton = 1u << 0,
    kRightButton = 1u << 1,
    kMiddleButton = 1u << 2,
};
// The keys held with a mouse event.
struct PointerModifiers {
    bool shift;
    bool control;
};

// A key whose virtual-key code is known (0: a key without one), by the
// driver's scan code (0 <= scanCode < kMaxScanCodes, or -1 for none).
// altHeld is Alt without Control (AltGr is no Alt). Returns the code the
// message went with, 0 when none went.
int keyInput(WindowRecord* window, int virtualKey, int scanCode, bool down, bool repeat,
             bool altHeld);
// A button went down or up at (x, y) of the window's client area. Only a
// point over the client area (overClient) reaches the window; the button's
// state changes either way, and with no window (null) too.
void buttonInput(WindowRecord* window, MouseButton button, bool down, bool overClient, int x, int y,
                 PointerModifiers modifiers);
// The platform says by itself which buttons are held now (a set of
// MouseButton bits): an event that carries them, after releases it may not
// have reported. Nothing is told.
void buttonsHeldInput(unsigned buttons);
// The pointer moved to (x, y) over the window's client area.
void pointerInput(WindowRecord* window, int x, int y, PointerModifiers modifiers);
// The keyboard focus came to the window or left it.
void focusInput(WindowRecord* window, bool focused);
// The native window's state now: minimised (the size then is of no
// account), maximised, and its client size. The core tells what changed.
struct WindowStateReport {
    bool minimised;
    bool maximised;
    int width;
    int height;
};
void windowStateInput(WindowRecord* window, const WindowStateReport& now);
// A close was asked for: by the title bar, or by the system on the user's
// behalf (a signal). Both reach the program as the title bar's close does.
void closeInput(WindowRecord* window);
// The platform dropped the switched display mode by itself.
void displayModeDropped();

// Whether a display mode is switched now, and its size.
bool displaySwitched(int* width, int* height);

// One line on standard error: the program, the failing call and its cause.
void reportFailure(const char* call, const char* cause);

}  // namespace win32_core
