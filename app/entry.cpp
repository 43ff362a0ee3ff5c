// The program entry: the start-up question, the outer loop of window
// openings and the message and frame loop of each window.
#include <cstdint>
#include <cstring>

#include "app/frame_contract.h"
#include "app/gl_window.h"
#include "app/requests.h"
#include "app/window_proc.h"
#include "physics/ball_system.h"
#include "platform/win32.h"

namespace {

// The entry's records. They live for the whole run; WinMain sets them up
// afresh each time it starts.
KeyState keys;
WindowClassInfo classInfo;
GlWindow window;
MSG message;

void initialiseRecords(HINSTANCE instance) {
    std::memset(&keys, 0, sizeof keys);
    classInfo.instance = instance;
    classInfo.className = "OpenGL";
    window.keys = &keys;
    window.hwnd = nullptr;
    window.hdc = nullptr;
    window.hglrc = nullptr;
    window.classInfo = &classInfo;
    window.title = "Orvanth";
    window.width = 1024;
    window.height = 768;
    window.bitsPerPixel = 32;
    window.fullscreen = 1;
    window.visible = 0;
    window.lastTickCount = 0;
    std::memset(&message, 0, sizeof message);
}

// Every pending message is handled before the next frame; a minimised window
// runs no frames and waits instead. Returns once WM_QUIT is taken.
void runMessageLoop() {
    for (;;) {
        if (PeekMessageA(&message, window.hwnd, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            DispatchMessageA(&message);
        } else if (!window.visible) {
            WaitMessage();
        } else {
            const std::uint32_t now = GetTickCount();
            // Unsigned 32-bit: the difference stays right when the count wraps.
            updateScene(now - window.lastTickCount);
            finishFrameInput(keys);
            window.lastTickCount = now;
            drawScene();
            SwapBuffers(window.hdc);
        }
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    initialiseRecords(instance);

    if (MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                    MB_YESNO | MB_ICONQUESTION) == IDNO)
        window.fullscreen = 0;

    if (!registerMainWindowClass(classInfo)) {
        MessageBoxA(nullptr, "Error Registering Window Class!", "Error", MB_ICONEXCLAMATION);
        return -1;
    }

    // A window that could not be opened or set up ends the program with 1,
    // so that a script or a launcher that started it learns that it failed.
    int exitStatus = 0;
    keepRunning = 1;
    fullscreenRequest = window.fullscreen;
    while (keepRunning) {
        window.fullscreen = fullscreenRequest;
        if (!openGlWindow(window)) {
            // The failed opening has released what it made: nothing to close.
            MessageBoxA(nullptr, "Error Creating OpenGL Window", "Error", MB_ICONEXCLAMATION);
            exitStatus = 1;
            keepRunning = 0;
            break;
        }
        if (initScene(window, keys)) {
            runMessageLoop();
        } else {
            PostMessageA(window.hwnd, WM_QUIT, 0, 0);
            exitStatus = 1;
            keepRunning = 0;
        }
        shutdownScene();
        closeGlWindow(window);
    }

    if (ballSystem) {
        ballSystem->release();
        delete ballSystem;
        ballSystem = nullptr;
    }
    UnregisterClassA("OpenGL", instance);
    return exitStatus;
}
