// The core's private header: its one state record and the calls its files
// make on each other. Nothing outside platform/core includes it.
//
// Each block of CoreState names the file that owns it; that file alone
// writes those fields. The files stand in layers, each using only the ones
// beneath it:
//
//   windows.cpp               classes, windows, DefWindowProcA, the screen saver
//   display_modes.cpp,        display modes, the cursor, boxes; DCs, WGL, fonts
//   cursor.cpp,
//   message_box.cpp,
//   gdi_wgl.cpp
//   input.cpp                 what the drivers report, into messages
//   messages.cpp,             the queues, posting, taking, dispatching; the tick count
//   tick_count.cpp
//   state.cpp                 the state, handles, failure lines, the test controls
#pragma once

#include "platform/core/core.h"
#include "platform/core/test_controls.h"

namespace win32_core {

struct ClassRecord {
    bool used;
    char name[kMaxClassName];
    WNDPROC procedure;
    UINT style;
};

struct GlContextRecord {
    std::uintptr_t handle;  // 0: the slot is free
    void* native;
};

struct FontRecord {
    std::uintptr_t handle;  // 0: the slot is free
    void* native;
    int selections;  // device contexts it is selected into
};

struct CoreState {
    ClassRecord classes[kMaxClasses];    // windows.cpp
    WindowRecord* windows[kMaxWindows];  // windows.cpp
    MessageQueue threadQueue;            // messages.cpp: posted to no window
    std::uint64_t nextOrder;             // messages.cpp
    // nextOrder as it stood at the last look into the queues: WaitMessage
    // waits for anything newer, as Windows' does (messages.cpp).
    std::uint64_t seenOrder;
    // input.cpp: another key went down while Alt was held, so Alt's release
    // is a plain key-up; and the code each key went down with.
    bool altCombined;
    int pressedAs[kMaxScanCodes];
    // input.cpp: the mouse buttons held, MouseButton bits, as the driver's
    // latest word left them.
    unsigned heldButtons;
    // display_modes.cpp
    bool haveSwitchedMode;
    int modeWidth;
    int modeHeight;
    int cursorCounter;  // cursor.cpp
    // gdi_wgl.cpp
    GlContextRecord glContexts[kMaxGlContexts];
    std::uintptr_t currentDc;
    std::uintptr_t currentContext;
    FontRecord fonts[kMaxFonts];
    int deviceContextsInUse;
    // state.cpp
    std::uintptr_t nextHandle;
    const CallObserver* observer;
    int pixelFormatNumber;  // 0: the first, 1
};

CoreState& state();
const Driver& driver();

// A handle no record has had before.
std::uintptr_t newHandle();
// Tells the observer of the call; true when the call must fail.
bool observe(const char* name, std::initializer_list<std::intptr_t> args,
             std::initializer_list<const char*> texts = {}, const void* record = nullptr);
template <typename Handle>
std::intptr_t arg(Handle handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// messages.cpp
bool postToQueue(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::size_t capacity);

// input.cpp: WM_SIZE, posted, for the client area now (SIZE_RESTORED or
// SIZE_MAXIMIZED) or a minimise (SIZE_MINIMIZED, size ignored).
void tellSize(WindowRecord* window, WPARAM kind, int width, int height);

// windows.cpp: destroys the window, with WM_DESTROY, as DestroyWindow does.
void destroyWindow(WindowRecord* window);

// gdi_wgl.cpp: what a window that goes takes with it.
void releaseGlStateOf(WindowRecord* window);
void dropSelection(DeviceContext& dc);

}  // namespace win32_core
