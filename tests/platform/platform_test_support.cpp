/*
 * Drives and observes the X server mostly by running xdotool and xwininfo as shell commands and
 * reading what they print. Window lookup and message pumping both wait through one polling loop,
 * so they share its timing. Screen size and the current GL context are asked of Xlib and GLX
 * directly, without a child process.
 */
#include "tests/platform/platform_test_support.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "tests/tools/x_close.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform_test {

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. A
// slow condition is not interrupted and can overrun the limit.
bool pollUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string runCommand(const std::string& command) {
    // Through a file, not a pipe: a message box forks the process, and a
    // pipe open at that moment would stay open in the box and never end.
    char path[] = "/tmp/orvanth-command-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return std::string();
    // Only the unique name is needed; the shell opens the file again for the redirection.
    close(file);
    std::string output;
    if (std::system((command + " >" + path).c_str()) != -1) {
        std::ifstream in(path);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    unlink(path);
    return output;
}

// The title lands inside a single-quoted search pattern, so it must hold no single quote, and
// pattern characters in it keep their special meaning.
unsigned long findXWindow(const std::string& title, int timeoutMs) {
    unsigned long id = 0;
    // Window names are matched in the C locale: under UTF-8 xdotool misses
    // windows that carry only the legacy name property.
    const std::string command =
        "LANG=C LC_ALL=C timeout 10 xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null";
    pollUntil(
        [&] {
            std::istringstream lines(runCommand(command));
            unsigned long first = 0;
            // Empty output fails the extraction and leaves id at 0, which keeps the polling going;
            // of several matches the first counts.
            if (lines >> first) id = first;
            return id != 0;
        },
        timeoutMs);
    return id;
}

XGeometry xGeometry(unsigned long window) {
    XGeometry geometry = {false, 0, 0, 0, 0, false};
    std::istringstream lines(runCommand("timeout 10 xwininfo -id " + std::to_string(window) + " 2>/dev/null"));
    std::string line;
    int seen = 0;
    while (std::getline(lines, line)) {
        // Matching is case-sensitive: "  Width: 1024" stores 1024, while a "Border width:" line is
        // passed over.
        auto valueAfter = [&](const char* label, int& out) {
            const auto at = line.find(label);
            if (at == std::string::npos) return;
            out = std::atoi(line.c_str() + at + std::string(label).size());
            ++seen;
        };
        valueAfter("Absolute upper-left X:", geometry.x);
        valueAfter("Absolute upper-left Y:", geometry.y);
        valueAfter("Width:", geometry.width);
        valueAfter("Height:", geometry.height);
        if (line.find("Map State: IsViewable") != std::string::npos) geometry.viewable = true;
    }
    // A window that is gone prints none of the four labels, so seen stays 0.
    geometry.found = seen == 4;
    return geometry;
}

void screenSize(int& width, int& height) {
    width = 0;
    height = 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
}

bool sendDeleteWindow(unsigned long window) {
    // The leading :: selects the global function; without it this would call itself.
    return ::sendDeleteWindow(window);
}

bool xdotool(const std::string& arguments) {
    return std::system(("timeout 10 xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

bool focusXWindow(unsigned long window) {
    return xdotool("windowfocus --sync " + std::to_string(window));
}

bool glContextCurrent() { return glXGetCurrentContext() != nullptr; }

bool pumpUntil(HWND hwnd, const std::function<bool()>& done, int timeoutMs) {
    return pollUntil(
        [&] {
            // The queue is emptied before each test, so done() sees the effects of the messages
            // just dispatched.
            MSG msg;
            while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            return done();
        },
        timeoutMs);
}

}  // namespace platform_test
