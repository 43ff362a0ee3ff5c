// The shell tests' recording scene and their fixture: the real entry, window
// code and window procedure run against the fake platform, and the four
// frame-contract operations are doubles that record and can be scripted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/gl_window.h"
#include "platform/fake/fake_platform.h"

// What the scene doubles saw, and what the test asks them to do. Windows are
// counted from 1 in the order they were opened; frames from 1 per window.
struct SceneDouble {
    // The result of initScene; by default 1.
    std::function<int(int window, GlWindow&, KeyState&)> onInit;
    // Runs at the end of every updateScene. When not set, the double asks to
    // quit in the second frame of every window, so that every run ends.
    std::function<void(int window, int frame, GlWindow&)> onUpdate;
    // Escape asks to quit, then F1 asks for the toggle, in every frame while
    // the key is down: the application keys of the real scene.
    bool applicationKeys = false;

    GlWindow* window = nullptr;
    KeyState* keys = nullptr;
    int initCalls = 0;
    int updateCalls = 0;
    int drawCalls = 0;
    int shutdownCalls = 0;
    std::vector<std::uint32_t> deltas;
    std::vector<int> framesPerWindow;
};

extern SceneDouble scene;

// Resets the fake, the doubles and the shell's globals before each test, and
// gives WinMain a ball system again when the previous run deleted it.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;

    static HINSTANCE instance() { return reinterpret_cast<HINSTANCE>(0x400000); }
    // The program's entry, as the platform's start-up code calls it.
    static int runProgram();
};

// The messages that MessageBoxA showed, in order.
struct ShownBox {
    std::string text;
    std::string caption;
    std::intptr_t owner;
    std::intptr_t type;
    bool operator==(const ShownBox& other) const {
        return text == other.text && caption == other.caption && owner == other.owner &&
               type == other.type;
    }
};
std::ostream& operator<<(std::ostream& out, const ShownBox& box);
std::vector<ShownBox> shownBoxes();

// The three error boxes and the question, exactly as the user sees them.
extern const ShownBox kStartUpQuestion;
extern const ShownBox kRegisterClassFailed;
extern const ShownBox kErrorRegistering;
extern const ShownBox kErrorCreatingWindow;
extern const ShownBox kModeSwitchFailed;

inline std::intptr_t arg(const void* pointer) { return reinterpret_cast<std::intptr_t>(pointer); }
