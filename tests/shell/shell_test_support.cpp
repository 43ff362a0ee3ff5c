/*
 * Stands in for the scene so that the real entry and window code can run in a test, and records
 * what reached it. initScene starts a frame count for the new window, updateScene advances it and
 * may end the run, and all four operations note themselves with the fake platform. They share the
 * global scene, which SetUp replaces before each test along with the shell's own globals.
 * shownBoxes turns the fake's recorded MessageBoxA calls into values that compare and print.
 */
#include "tests/shell/shell_test_support.h"

#include <cstring>
#include <ostream>

#include "app/frame_contract.h"
#include "app/requests.h"
#include "physics/ball_system.h"
#include "scene/arcball.h"

SceneDouble scene;

namespace {
// A loop that never ends would hang the test program; no flow here needs more
// frames or windows than these. Past them the doubles end the run by force.
constexpr int kRunawayFrames = 1000;
constexpr int kRunawayWindows = 50;
}  // namespace

int initScene(GlWindow& window, KeyState& keys) {
    ++scene.initCalls;
    scene.window = &window;
    scene.keys = &keys;
    // updateScene increments the last entry, so a window's entry has to exist before its first
    // frame; back() on an empty vector is undefined.
    scene.framesPerWindow.push_back(0);
    fake::note("initScene", {arg(window.hwnd), arg(fake::currentContext())});
    if (scene.initCalls > kRunawayWindows) {
        ADD_FAILURE() << "the program keeps reopening its window";
        return 0;
    }
    if (scene.onInit) return scene.onInit(scene.initCalls, window, keys);
    return 1;
}

void updateScene(std::uint32_t frameDeltaMs) {
    ++scene.updateCalls;
    const int frame = ++scene.framesPerWindow.back();
    scene.deltas.push_back(frameDeltaMs);
    fake::note("updateScene", {static_cast<std::intptr_t>(frameDeltaMs)});
    GlWindow& window = *scene.window;
    if (scene.applicationKeys) {
        if (scene.keys->down[VK_ESCAPE] == 1) requestQuit(window);
        if (scene.keys->down[VK_F1] == 1) requestFullscreenToggle(window);
    }
    // A script replaces the default quit altogether, so a test that sets onUpdate has to bring
    // about the end of the run itself.
    if (scene.onUpdate)
        scene.onUpdate(scene.initCalls, frame, window);
    else if (frame == 2)
        requestQuit(window);
    // updateCalls runs on across windows. The failure is added once, at frame 1000, while each
    // later frame asks to quit and clears keepRunning again.
    if (scene.updateCalls >= kRunawayFrames) {
        if (scene.updateCalls == kRunawayFrames) ADD_FAILURE() << "the frame loop did not end";
        requestQuit(window);
        keepRunning = 0;
    }
}

void drawScene() {
    ++scene.drawCalls;
    fake::note("drawScene");
}

void shutdownScene() {
    ++scene.shutdownCalls;
    fake::note("shutdownScene", {arg(fake::currentContext())});
}

void ShellTest::SetUp() {
    fake::reset();
    scene = SceneDouble{};
    keepRunning = 0;
    fullscreenRequest = 0;
    mouseState = MouseState{};
    arcball.setBounds(1024.0f, 768.0f);
    if (!ballSystem) ballSystem = new GravityBallSystem(Vector3{0.0f, 0.0f, -9.81f});
}

int ShellTest::runProgram() { return WinMain(instance(), nullptr, nullptr, SW_SHOWNORMAL); }

std::ostream& operator<<(std::ostream& out, const ShownBox& box) {
    // The base set by std::hex stays on the stream, so std::dec puts it back for whatever is
    // printed next.
    return out << "{\"" << box.text << "\", \"" << box.caption << "\", owner " << box.owner
               << ", type 0x" << std::hex << box.type << std::dec << "}";
}

std::vector<ShownBox> shownBoxes() {
    std::vector<ShownBox> out;
    for (const fake::Call& call : fake::callsNamed("MessageBoxA"))
        out.push_back({call.texts[0], call.texts[1], call.args[0], call.args[1]});
    return out;
}

const ShownBox kStartUpQuestion{"Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                                0, MB_YESNO | MB_ICONQUESTION};
const ShownBox kRegisterClassFailed{"RegisterClassEx Failed!", "Error", 0, MB_ICONEXCLAMATION};
const ShownBox kErrorRegistering{"Error Registering Window Class!", "Error", 0,
                                 MB_ICONEXCLAMATION};
const ShownBox kErrorCreatingWindow{"Error Creating OpenGL Window", "Error", 0,
                                    MB_ICONEXCLAMATION};
const ShownBox kModeSwitchFailed{"Mode Switch Failed.\nRunning In Windowed Mode.", "Error", 0,
                                 MB_ICONEXCLAMATION};
