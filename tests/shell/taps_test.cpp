// Presses shorter than a frame: the real entry and window procedure take
// every queued message before a frame, so a key or button that went down and
// up in between must still be seen down for one frame.
#include <string>
#include <vector>

#include "app/requests.h"
#include "scene/arcball.h"
#include "tests/shell/shell_test_support.h"

namespace {

struct Input {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the scene reads each frame: F3, the left arrow and both buttons.
struct Seen {
    int f3;
    int left;
    int leftButton;
    int rightButton;
    bool operator==(const Seen& o) const {
        return f3 == o.f3 && left == o.left && leftButton == o.leftButton &&
               rightButton == o.rightButton;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{F3 " << s.f3 << ", left " << s.left << ", lbutton " << s.leftButton
               << ", rbutton " << s.rightButton << "}";
}

struct TapRow {
    const char* name;
    // Queued before frame n + 1 (index 0: before the first frame).
    std::vector<std::vector<Input>> before;
    std::vector<Seen> seen;  // frames 1, 2, ...
};

void PrintTo(const TapRow& row, std::ostream* out) { *out << row.name; }

constexpr LPARAM kPoint = (100 << 16) | 200;

class Taps : public ShellTest, public ::testing::WithParamInterface<TapRow> {};

TEST_P(Taps, AreSeenDownForOneFrame) {
    const TapRow& row = GetParam();
    fake::queueMessageBoxAnswer(IDNO);
    std::vector<Seen> seen;
    auto queue = [&](GlWindow& window, std::size_t index) {
        if (index >= row.before.size()) return;
        for (const Input& input : row.before[index])
            fake::queueMessage(window.hwnd, input.message, input.wParam, input.lParam);
    };
    scene.onInit = [&](int, GlWindow& window, KeyState&) {
        queue(window, 0);
        return 1;
    };
    scene.onUpdate = [&](int, int frame, GlWindow& window) {
        seen.push_back({scene.keys->down[VK_F3], scene.keys->down[VK_LEFT],
                        mouseState.leftButtonDown, mouseState.rightButtonDown});
        if (static_cast<std::size_t>(frame) == row.seen.size())
            requestQuit(window);
        else
            queue(window, static_cast<std::size_t>(frame));
    };

    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(seen, row.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Taps,
    ::testing::Values(
        TapRow{"KeyDownAndUpBeforeOneFrame",
               {{{WM_KEYDOWN, VK_F3, 0}, {WM_KEYUP, VK_F3, 0}}},
               {{1, 0, 0, 0}, {0, 0, 0, 0}}},
        TapRow{"TwoTapsInTwoFrames",
               {{{WM_KEYDOWN, VK_F3, 0}, {WM_KEYUP, VK_F3, 0}},
                {{WM_KEYDOWN, VK_F3, 0}, {WM_KEYUP, VK_F3, 0}}},
               {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}},
        // A key some frame saw down ends with its release, repeats or not.
        TapRow{"HeldKeyEndsAtItsRelease",
               {{{WM_KEYDOWN, VK_LEFT, 0}},
                {{WM_KEYDOWN, VK_LEFT, 0x40000000}},
                {{WM_KEYUP, VK_LEFT, 0}}},
               {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}},
        TapRow{"RightClickWithNoPause",
               {{{WM_RBUTTONDOWN, MK_RBUTTON, kPoint}, {WM_RBUTTONUP, 0, kPoint}}},
               {{0, 0, 0, 1}, {0, 0, 0, 0}}},
        // A move after the release carries no button: still a one-frame press.
        TapRow{"LeftClickThenMove",
               {{{WM_LBUTTONDOWN, MK_LBUTTON, kPoint},
                 {WM_LBUTTONUP, 0, kPoint},
                 {WM_MOUSEMOVE, 0, kPoint}}},
               {{0, 0, 1, 0}, {0, 0, 0, 0}}},
        // A button pressed outside the window, first told by a move.
        TapRow{"ButtonFromAMoveThenUp",
               {{{WM_MOUSEMOVE, MK_RBUTTON, kPoint}, {WM_RBUTTONUP, 0, kPoint}}},
               {{0, 0, 0, 1}, {0, 0, 0, 0}}}),
    [](const ::testing::TestParamInfo<TapRow>& info) { return std::string(info.param.name); });

}  // namespace
