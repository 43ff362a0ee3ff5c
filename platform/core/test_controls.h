// The core's test controls: what the fake (platform/fake) and the tests
// reach into the core with. No driver includes this header; a driver learns
// what it needs through core.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/core/core.h"

namespace win32_core {

// Every entry point tells the observer its name and its arguments before it
// acts, and fails as the observer says.
struct CallObserver {
    // The call's name, its integer and handle arguments, its texts (null
    // allowed) and the record it was given (WNDCLASSEXA, DEVMODEA,
    // PIXELFORMATDESCRIPTOR), if any. True makes the call fail.
    bool (*call)(const char* name, std::initializer_list<std::intptr_t> args,
                 std::initializer_list<const char*> texts, const void* record);
    // What DefWindowProcA answers instead of its own result, when set.
    bool (*defaultWindowProcResult)(LRESULT* result);
};

void setCallObserver(const CallObserver* observer);
// The number ChoosePixelFormat answers for the one format (1 unless set),
// so that a test sees the number passed on rather than guessed.
void setPixelFormatNumber(int number);
// Forgets every window, class, message, context and font without sending a
// message or asking the driver; the driver's own state is its business. The
// observer and the pixel format's number stay.
void resetState();

// Calls the window's procedure at once, as Windows does for sent messages.
LRESULT sendMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a message to the window's queue as the platform's own input does.
bool postInput(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam);

// The counts and states the fake's tests read.
struct CoreFigures {
    int deviceContextsInUse;
    int glContexts;
    int cursorCounter;
    HGLRC currentContext;
};
CoreFigures figures();
// Messages still queued for the window (null: the thread's queue).
std::size_t queuedMessageCount(HWND hwnd);

}  // namespace win32_core
