// The records behind the layer's handles and the few calls its files share.
//
// An HWND is the address of a WindowRecord, an HDC the address of the
// DeviceContext inside it, an HGLRC the address of a GlContextRecord. Every
// entry point checks a handle against the live records before using it, so a
// stale or foreign handle fails like it does on the real platform instead of
// being dereferenced.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/sdl/sdl_state.h"
#include "platform/win32.h"

namespace sdl_layer {

struct WindowRecord;

struct DeviceContext {
    WindowRecord* owner;
    int pixelFormat;  // 0 until SetPixelFormat
    DeviceContextState state;
};

struct QueuedMessage {
    MSG msg;
    std::uint64_t order;  // program-wide posting order, for the unfiltered PeekMessageA
};

// Fixed size, so that posting and taking in the frame loop never allocate.
// The real platform also caps a queue and fails the post when it is full.
constexpr std::size_t kQueueCapacity = 1024;

struct MessageQueue {
    QueuedMessage items[kQueueCapacity];
    std::size_t head;
    std::size_t count;
};

struct WindowRecord {
    SDL_Window* sdlWindow;
    std::uint32_t sdlWindowId;
    // The X window when SDL runs on X11, else 0: its mouse comes from X events.
    std::uintptr_t nativeWindow;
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
    MessageQueue queue;
};

// Every window that exists, in no order; empty slots are null.
constexpr std::size_t kMaxWindows = 16;
extern WindowRecord* liveWindows[kMaxWindows];

HWND handleOf(WindowRecord* window);
WindowRecord* windowFromHandle(HWND hwnd);
WindowRecord* windowFromSdlId(std::uint32_t id);
DeviceContext* deviceContextFromHandle(HDC hdc);

// Calls the window's procedure at once, as the real platform does for the
// messages it sends rather than posts.
LRESULT sendMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends to the window's queue; false when the queue is full.
bool postToWindow(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);

// The mode of the last successful ChangeDisplaySettingsA, null while the
// desktop mode is in force. A popup window created meanwhile goes fullscreen in it.
const SDL_DisplayMode* switchedDisplayMode();

// Takes every fullscreen window back to a window on the desktop mode.
void leaveFullscreenWindows();

// The GL attributes every window is made with; SDL takes them at window creation.
void setGlWindowAttributes();

// Forgets the GL state bound to a window that is about to be destroyed.
void releaseGlStateOf(WindowRecord* window);

// Turns every pending SDL event into messages for its window.
void pumpEvents();

// Mouse input from the X server's events where SDL runs on X11.
void enableNativeMouse();
void recordNativeWindow(WindowRecord* window);
// Writes the fullscreen state on a fullscreen window before it is first shown.
void markNativeFullscreen(WindowRecord* window);
void translateNativeEvent(const SDL_SysWMmsg* message);
// MK_LBUTTON, MK_RBUTTON and MK_MBUTTON as the X server last reported them.
WPARAM nativeHeldButtons();
void setNativeHeldButtons(WPARAM buttons);
bool insideClientArea(WindowRecord* window, int x, int y);

// The Windows virtual-key code of an SDL key, 0 for a key with no code.
int virtualKeyOf(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace sdl_layer
