// What the display tests of the platform drivers share: driving and observing
// the X server from outside, as a user's desktop would, and bounded waiting.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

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

}  // namespace platform_test
