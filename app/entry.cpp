// The program entry: the start-up question, the outer loop of window
// openings and the message and frame loop of each window.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/frame_contract.h"
#include "app/gl_window.h"
#include "app/requests.h"
#include "app/run_file.h"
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

// Exit status of a command line or run file that cannot be used.
constexpr int kExitUsage = 2;
// Exit status of a replay whose state differs from the recorded one.
constexpr int kExitReplayDiffers = 3;

// The run being replayed, the next of its records, and what the replay found.
RunRecord replay;
std::size_t nextItem = 0;
std::uint32_t framesRun = 0;
std::uint32_t firstDifferent = 0;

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
    runState = RunState{};
    replay = RunRecord{};
    nextItem = 0;
    framesRun = 0;
    firstDifferent = 0;
}

int refuse(const std::string& what) {
    std::fprintf(stderr, "orvanth: %s\n", what.c_str());
    std::fflush(stderr);
    return kExitUsage;
}

void runFrame(std::uint32_t delta) {
    updateScene(delta);
    finishFrameInput(keys);
    ++framesRun;
}

void endFrame() {
    drawScene();
    SwapBuffers(window.hdc);
}

// Every pending message is handled before the next frame; a minimised window
// runs no frames and waits instead. Returns once WM_QUIT is taken.
void runMessageLoop() {
    for (;;) {
        if (PeekMessageA(&message, window.hwnd, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                if (runState.mode == RunMode::recording) recordLoopEnd();
                return;
            }
            DispatchMessageA(&message);
        } else if (!window.visible) {
            WaitMessage();
        } else {
            const std::uint32_t now = GetTickCount();
            // Unsigned 32-bit: the difference stays right when the count wraps.
            const std::uint32_t delta = now - window.lastTickCount;
            runFrame(delta);
            window.lastTickCount = now;
            if (runState.mode == RunMode::recording) recordFrame(delta, sceneStateDigest());
            endFrame();
        }
    }
}

// The replay's loop: the window's own messages still run (the user's input
// is turned away by the window procedure), and between them the file's
// records in their order. Its requests' WM_QUIT are the recording's: the
// file's own end of the loop decides.
void runReplayLoop() {
    for (;;) {
        if (PeekMessageA(&message, window.hwnd, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) DispatchMessageA(&message);
            continue;
        }
        if (runState.stopped || nextItem >= replay.items.size()) {
            keepRunning = 0;
            return;
        }
        const RunItem& item = replay.items[nextItem++];
        if (item.kind == 'q') return;
        if (item.kind == 'm') {
            runState.feeding = 1;
            mainWindowProc(window.hwnd, item.message, static_cast<WPARAM>(item.wParam),
                           static_cast<LPARAM>(item.lParam));
            runState.feeding = 0;
            continue;
        }
        runFrame(item.delta);
        if (firstDifferent == 0 && sceneStateDigest() != item.digest) firstDifferent = framesRun;
        endFrame();
    }
}

int replayVerdict() {
    const std::uint64_t digest = sceneStateDigest();
    std::string line = "replay: " + std::to_string(framesRun) + " frames, state " +
                       digestText(digest) + ", ";
    int status = 0;
    if (firstDifferent == 0 && framesRun == replay.frames && digest != replay.finalDigest)
        firstDifferent = framesRun;
    if (firstDifferent != 0) {
        line += "recorded " + digestText(replay.finalDigest) + ", first different at frame " +
                std::to_string(firstDifferent);
        status = kExitReplayDiffers;
    } else if (framesRun != replay.frames) {
        line += "ended early, of " + std::to_string(replay.frames) + " recorded frames";
    } else {
        line += "same as recorded";
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return status;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    initialiseRecords(instance);

    // A command line or run file that cannot be used ends the program before
    // it asks or shows anything, and before it writes any file.
    RunOptions options;
    std::string problem;
    if (!readRunOptions(commandLine, options, problem)) return refuse(problem);
    if (!options.replay.empty()) {
        if (!readRunFile(options.replay, replay, problem)) return refuse(problem);
        char why[160];
        if (!setStartState(replay.start.c_str(), why, sizeof why))
            return refuse(options.replay + ":" + std::to_string(replay.startLine) +
                          ": start: " + why);
        runState.mode = RunMode::replaying;
        window.fullscreen = replay.fullscreen;
    } else {
        char why[160];
        if (!setStartState(options.start.c_str(), why, sizeof why))
            return refuse("--start: " + std::string(why));
        if (!options.record.empty()) {
            if (!beginRecording(options.record, problem)) return refuse(problem);
            runState.mode = RunMode::recording;
        }
        if (MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                        MB_YESNO | MB_ICONQUESTION) == IDNO)
            window.fullscreen = 0;
        if (runState.mode == RunMode::recording) recordStart(window.fullscreen, options.start);
    }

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
        runState.opening = 1;
        const int opened = openGlWindow(window);
        runState.opening = 0;
        if (!opened) {
            // The failed opening has released what it made: nothing to close.
            MessageBoxA(nullptr, "Error Creating OpenGL Window", "Error", MB_ICONEXCLAMATION);
            exitStatus = 1;
            keepRunning = 0;
            break;
        }
        if (initScene(window, keys)) {
            if (runState.mode == RunMode::replaying)
                runReplayLoop();
            else
                runMessageLoop();
        } else {
            PostMessageA(window.hwnd, WM_QUIT, 0, 0);
            exitStatus = 1;
            keepRunning = 0;
        }
        shutdownScene();
        closeGlWindow(window);
    }

    // The final state is taken before the ball system goes.
    if (exitStatus == 0 && runState.mode == RunMode::replaying) exitStatus = replayVerdict();
    if (runState.mode == RunMode::recording) endRecording(framesRun, sceneStateDigest());

    if (ballSystem) {
        ballSystem->release();
        delete ballSystem;
        ballSystem = nullptr;
    }
    UnregisterClassA("OpenGL", instance);
    return exitStatus;
}

// The start state G launches from, as `--start` takes it: a page puts it into
// the address it shares. Called from outside the program's own code, as
// WinMain is.
extern "C" const char* orvanthStartText() {
    static std::string text;
    text = startStateText();
    return text.c_str();
}
