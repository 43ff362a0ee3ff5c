// A small program on the driver for the signal tests: it does what the
// program does around its signals, and writes what it meets on standard
// output, one line each, so that a test can send it signals from outside.
//
//   signal_probe window       a window, then its message loop, which waits
//   signal_probe box          the start-up question first, then the window
//   signal_probe ignore-int   the window, with SIGINT ignored from the start
//                             as in a background job
//   signal_probe two-windows  the window, then a newer one that is shown and
//                             destroyed again before the loop
//
// Lines: "answer N" for the box's answer, "ready" once the window is shown,
// "WM_CLOSE" when the window is asked to close. A WM_CLOSE ends the loop, and
// the program with 0.
#include <signal.h>

#include <cstdio>
#include <cstring>

#include "platform/win32.h"

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

LRESULT CALLBACK probeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        say("WM_CLOSE");
        PostMessageA(hwnd, WM_QUIT, 0, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int runWindow(bool newerDestroyed) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = probeProc;
    windowClass.lpszClassName = "SignalProbe";
    if (RegisterClassExA(&windowClass) == 0) return 2;
    HWND hwnd = CreateWindowExA(0, "SignalProbe", "Signal Probe", WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                240, nullptr, nullptr, nullptr, nullptr);
    if (hwnd == nullptr) return 3;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    if (newerDestroyed) {
        HWND newer = CreateWindowExA(0, "SignalProbe", "Signal Probe Newer", WS_OVERLAPPEDWINDOW,
                                     40, 40, 320, 240, nullptr, nullptr, nullptr, nullptr);
        if (newer == nullptr) return 3;
        ShowWindow(newer, SW_SHOWNORMAL);
        DestroyWindow(newer);
    }
    say("ready");
    // Nothing is drawn: between messages the loop waits, as the program's
    // does while minimised.
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            DispatchMessageA(&msg);
        } else {
            WaitMessage();
        }
    }
    DestroyWindow(hwnd);
    UnregisterClassA("SignalProbe", nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "window";
    if (std::strcmp(mode, "ignore-int") == 0) signal(SIGINT, SIG_IGN);
    if (std::strcmp(mode, "box") == 0) {
        const int answer = MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?",
                                       "Signal Probe Box", MB_YESNO | MB_ICONQUESTION);
        char line[32];
        std::snprintf(line, sizeof line, "answer %d", answer);
        say(line);
    }
    return runWindow(std::strcmp(mode, "two-windows") == 0);
}
