// What the display tests of the platform drivers share: driving and observing
// the X server from outside, as a user's desktop would, and bounded waiting.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"

namespace platform_test {

// Calls done() until it is true or timeoutMs have passed; true when it became true.
bool pollUntil(const std::function<bool()>& done, int timeoutMs);

// Runs a shell command and gives back what it wrote to standard output.
std::string runCommand(const std::string& command);

// The X id of the visible window whose name is exactly title, 0 when none
// appears within timeoutMs.
unsigned long findXWindow(const std::string& title, int timeoutMs);

struct XGeometry {
    bool found;
    int x;
    int y;
    int width;
    int height;
    bool viewable;
};

// Client geometry and map state as xwininfo reports them.
XGeometry xGeometry(unsigned long window);

// The screen's size in pixels.
void screenSize(int& width, int& height);

// What the title bar's close button makes the window manager send: the
// WM_PROTOCOLS client message with WM_DELETE_WINDOW.
bool sendDeleteWindow(unsigned long window);

// Gives the window the keyboard focus and waits until the server has done it.
bool focusXWindow(unsigned long window);

// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const std::string& arguments);

// Whether a GL context is current on this thread, as GLX sees it.
bool glContextCurrent();

// Takes and dispatches the window's messages until done() is true or
// timeoutMs have passed.
bool pumpUntil(HWND hwnd, const std::function<bool()>& done, int timeoutMs);

// The size messages a window was told, and the close requests the tests send
// after what they did as markers: a marker's arrival says the window has
// read every event before it. A test's windows record both with
// recordSizesAndMarkers as their procedure.
struct SizeMessage {
    WPARAM kind;
    LPARAM size;
    bool operator==(const SizeMessage& other) const {
        return kind == other.kind && size == other.size;
    }
};

inline void PrintTo(const SizeMessage& message, std::ostream* out) {
    *out << "WM_SIZE " << message.kind << " " << LOWORD(message.size) << "x"
         << HIWORD(message.size);
}

inline std::vector<SizeMessage> sizeMessages;
inline int markersSeen = 0;

inline LRESULT CALLBACK recordSizesAndMarkers(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_SIZE) sizeMessages.push_back(SizeMessage{wParam, lParam});
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        ++markersSeen;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform_test
