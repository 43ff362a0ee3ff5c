// The window procedure's table and the class registration.
#include <cstring>

#include "app/requests.h"
#include "app/window_proc.h"
#include "scene/arcball.h"
#include "tests/shell/shell_test_support.h"

namespace {

// What DefWindowProcA answers here, so that passing its result on shows.
constexpr LRESULT kDefaultResult = 0x5A5A;

// The window, its record and key array as the procedure reaches them.
struct World {
    GlWindow window{};
    KeyState keys{};
    HWND hwnd = nullptr;
};

class WindowProcTest : public ShellTest {
protected:
    // The order matters: the base SetUp resets the fake, so it has to come before the class is
    // registered and the window is created. The record's address goes in as the creation
    // parameter, which is how the procedure gets hold of it. The default result is set last, once
    // the window exists.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(registerMainWindowClass(classInfo), 1);
        world.window.keys = &world.keys;
        world.window.classInfo = &classInfo;
        world.hwnd = CreateWindowExA(WS_EX_APPWINDOW, "OpenGL", "Orvanth", WS_OVERLAPPEDWINDOW, 0,
                                     0, 1040, 807, nullptr, nullptr, instance(), &world.window);
        ASSERT_NE(world.hwnd, nullptr);
        world.window.hwnd = world.hwnd;
        fake::setDefaultWindowProcResult(kDefaultResult);
    }

    // The record keeps the address of this member, so it has to live as long as the fixture and
    // cannot be a local of SetUp.
    WindowClassInfo classInfo{instance(), "OpenGL"};
    World world;
};

TEST_F(WindowProcTest, RegistersTheClassAsDescribed) {
    const WNDCLASSEXA registered = fake::lastWindowClass();
    EXPECT_EQ(registered.cbSize, sizeof(WNDCLASSEXA));
    EXPECT_EQ(registered.style, 0x23u);
    EXPECT_EQ(registered.lpfnWndProc, &mainWindowProc);
    EXPECT_EQ(registered.cbClsExtra, 0);
    EXPECT_EQ(registered.cbWndExtra, 0);
    EXPECT_EQ(registered.hInstance, instance());
    EXPECT_EQ(registered.hIcon, nullptr);
    EXPECT_EQ(registered.hIconSm, nullptr);
    EXPECT_EQ(registered.lpszMenuName, nullptr);
    EXPECT_STREQ(registered.lpszClassName, "OpenGL");
    EXPECT_EQ(arg(registered.hbrBackground), 12);
    // The recorded calls are copied out before the last check makes a LoadCursorA call of its own,
    // which would otherwise be counted too.
    const std::vector<fake::Call> cursors = fake::callsNamed("LoadCursorA");
    ASSERT_EQ(cursors.size(), 1u);
    EXPECT_EQ(cursors[0].args, (std::vector<std::intptr_t>{0, 32512}));
    EXPECT_EQ(registered.hCursor, LoadCursorA(nullptr, IDC_ARROW));
}

// Reads the calls left over from SetUp, so nothing may clear them first. SetWindowLongA carries
// only 32 bits and would cut off the upper half of a 64-bit address, hence the check that neither
// narrow function is used.
TEST_F(WindowProcTest, KeepsTheRecordAddressPointerWide) {
    const std::vector<fake::Call> stored = fake::callsNamed("SetWindowLongPtrA");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].args,
              (std::vector<std::intptr_t>{arg(world.hwnd), GWLP_USERDATA, arg(&world.window)}));
    EXPECT_TRUE(fake::callsNamed("SetWindowLongA").empty());
    EXPECT_TRUE(fake::callsNamed("GetWindowLongA").empty());
    EXPECT_EQ(GetWindowLongPtrA(world.hwnd, GWLP_USERDATA), arg(&world.window));
}

// One message, the state it starts from and the changes it should cause. What a row leaves at its
// "unchanged" value is still checked, so a side effect that the row does not name fails the test.
struct ProcRow {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Also decides the expected result: kDefaultResult when true, 0 when false.
    bool defaultRuns;
    std::function<void(World&)> before;  // state the case starts from, if any
    int keyCode;                         // the one key that changes, or -1
    std::int32_t keyValue;
    int visible;                         // afterwards, or -1 for unchanged
    std::function<void(MouseState&)> mouse;  // the change expected, if any
    int boundsWidth;                     // the arcball's new size, or 0
    int boundsHeight;
    bool postsQuit;
    int fullscreenRequestAfter;          // -1: unchanged
    int keepRunningAfter;                // -1: unchanged
};

// Starts a row that expects no change at all. The with... helpers below take a row by value and
// return the altered copy, so they nest: withKey(withBefore(row(...), pressG), 'G', 0) starts with
// G down and expects it up.
ProcRow row(const char* name, UINT message, WPARAM wParam, LPARAM lParam, bool defaultRuns) {
    ProcRow r{name, message, wParam, lParam, defaultRuns, nullptr, -1, 0, -1, nullptr, 0, 0,
              false, -1, -1};
    return r;
}

ProcRow withBefore(ProcRow r, std::function<void(World&)> before) {
    r.before = std::move(before);
    return r;
}
ProcRow withKey(ProcRow r, int code, std::int32_t value) {
    r.keyCode = code;
    r.keyValue = value;
    return r;
}
// Without a size the arcball's scales must stay as they were, which is what the SizeMinimized row
// asks for.
ProcRow withVisible(ProcRow r, int visible, int width = 0, int height = 0) {
    r.visible = visible;
    r.boundsWidth = width;
    r.boundsHeight = height;
    return r;
}
ProcRow withMouse(ProcRow r, std::function<void(MouseState&)> mouse) {
    r.mouse = std::move(mouse);
    return r;
}
// Passing -1 leaves one of the two flags out: Close gives -1, 0 and expects only keepRunning to
// change, ToggleToFullscreen gives 1, -1 and expects only the request to change.
ProcRow withQuit(ProcRow r, int fullscreenRequestAfter, int keepRunningAfter) {
    r.postsQuit = true;
    r.fullscreenRequestAfter = fullscreenRequestAfter;
    r.keepRunningAfter = keepRunningAfter;
    return r;
}

// GoogleTest finds this function through the argument's namespace and prints the row's name
// instead of the bytes of the object.
void PrintTo(const ProcRow& row, std::ostream* out) { *out << row.name; }

// Through WindowProcTest each row gets a fresh window, record and key array, so rows do not depend
// on their order.
class WindowProcTable : public WindowProcTest, public ::testing::WithParamInterface<ProcRow> {};

TEST_P(WindowProcTable, ActsAndAnswersAsTheTableSays) {
    const ProcRow& c = GetParam();
    keepRunning = 1;
    fullscreenRequest = 0;
    // dragging is 1 so that a write to it shows: the procedure never writes it.
    mouseState = MouseState{{5.0f, 6.0f}, 0, 0, 1};
    // The row's own starting state goes in before the snapshots are taken, so "unchanged" for
    // keys, visibility, scales and mouse means unchanged from that state.
    if (c.before) c.before(world);
    const KeyState keysBefore = world.keys;
    const std::int32_t visibleBefore = world.window.visible;
    const float widthScaleBefore = arcball.widthScale;
    const float heightScaleBefore = arcball.heightScale;
    MouseState expectedMouse = mouseState;
    // The expected change is applied to a copy, so the fields it does not touch keep their
    // starting values and are compared as well.
    if (c.mouse) c.mouse(expectedMouse);
    // Drops the calls made while the fixture was set up, so that the counts below belong to the
    // one message sent next.
    fake::clearCalls();

    const LRESULT result = mainWindowProc(world.hwnd, c.message, c.wParam, c.lParam);

    const std::vector<fake::Call> defaults = fake::callsNamed("DefWindowProcA");
    if (c.defaultRuns) {
        EXPECT_EQ(result, kDefaultResult);
        ASSERT_EQ(defaults.size(), 1u);
        // The default handling must receive the message and both parameters exactly as they came
        // in.
        EXPECT_EQ(defaults[0].args,
                  (std::vector<std::intptr_t>{arg(world.hwnd), static_cast<std::intptr_t>(c.message),
                                              static_cast<std::intptr_t>(c.wParam), c.lParam}));
    } else {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(defaults.empty());
    }

    // Compares the whole array, not just the named key, so a write to a wrong entry shows, such as
    // G's entry for the key code 0x147.
    for (int code = 0; code < 256; ++code) {
        const std::int32_t expected = code == c.keyCode ? c.keyValue : keysBefore.down[code];
        EXPECT_EQ(world.keys.down[code], expected) << "key " << code;
    }
    EXPECT_EQ(world.window.visible, c.visible < 0 ? visibleBefore : c.visible);
    if (c.boundsWidth) {
        // For 800 x 600 the scales are 1 / 399.5 and 1 / 299.5. The comparison is exact, so this
        // expression has to round just as the controller's own does.
        EXPECT_EQ(arcball.widthScale, 1.0f / ((static_cast<float>(c.boundsWidth) - 1.0f) * 0.5f));
        EXPECT_EQ(arcball.heightScale,
                  1.0f / ((static_cast<float>(c.boundsHeight) - 1.0f) * 0.5f));
    } else {
        EXPECT_EQ(arcball.widthScale, widthScaleBefore);
        EXPECT_EQ(arcball.heightScale, heightScaleBefore);
    }
    EXPECT_EQ(mouseState.mousePoint.x, expectedMouse.mousePoint.x);
    EXPECT_EQ(mouseState.mousePoint.y, expectedMouse.mousePoint.y);
    EXPECT_EQ(mouseState.leftButtonDown, expectedMouse.leftButtonDown);
    EXPECT_EQ(mouseState.rightButtonDown, expectedMouse.rightButtonDown);
    EXPECT_EQ(mouseState.dragging, 1);

    const std::vector<fake::Call> posts = fake::callsNamed("PostMessageA");
    // The end is requested by posting WM_QUIT to the window. A row without postsQuit allows no
    // posted message of any kind.
    if (c.postsQuit) {
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].args, (std::vector<std::intptr_t>{arg(world.hwnd), WM_QUIT, 0, 0}));
    } else {
        EXPECT_TRUE(posts.empty());
    }
    // The fallbacks 0 and 1 are the values set at the top of the test, not those after the row's
    // before step. A row that changes a flag there has to name the result, as ToggleToWindowed
    // does: it starts from 1 and expects 0.
    EXPECT_EQ(fullscreenRequest, c.fullscreenRequestAfter < 0 ? 0 : c.fullscreenRequestAfter);
    EXPECT_EQ(keepRunning, c.keepRunningAfter < 0 ? 1 : c.keepRunningAfter);
    // Nothing here destroys the window, closing included.
    EXPECT_TRUE(fake::windowExists(world.hwnd));
}

// With G already down, a release has something to clear, and a row that must leave the key alone
// would show a wrong release.
const auto pressG = [](World& w) { w.keys.down['G'] = 1; };
// Starts from 1 so that the 0 expected by SizeMinimized is a real change.
const auto visible = [](World& w) { w.window.visible = 1; };
// Both buttons start down, so LeftButtonUp also shows that the right one stays at 1, and the other
// way round. The state is global, so the World argument goes unused.
const auto bothButtons = [](World&) {
    mouseState.leftButtonDown = 1;
    mouseState.rightButtonDown = 1;
};

// The button rows carry the point (1, 2) yet expect the pointer to stay at (5, 6), because only
// WM_MOUSEMOVE takes the position. Message 1025 flips the fullscreen request and posts the quit
// but leaves keepRunning at 1, whereas WM_CLOSE clears keepRunning and leaves the request alone.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowProcTable,
    ::testing::Values(
        withVisible(row("SizeRestored", WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600), false), 1,
                    800, 600),
        withVisible(row("SizeMaximized", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1280, 1024), false),
                    1, 1280, 1024),
        withVisible(withBefore(row("SizeMinimized", WM_SIZE, SIZE_MINIMIZED, 0, false), visible),
                    0),
        withBefore(row("SizeMaxShow", WM_SIZE, SIZE_MAXSHOW, MAKELPARAM(800, 600), true), visible),
        row("SizeMaxHide", WM_SIZE, SIZE_MAXHIDE, MAKELPARAM(800, 600), true),
        withQuit(row("Close", WM_CLOSE, 0, 0, false), -1, 0),
        withKey(row("KeyDown", WM_KEYDOWN, 'G', 0, false), 'G', 1),
        withKey(withBefore(row("KeyDownRepeated", WM_KEYDOWN, 'G', 0, false), pressG), 'G', 1),
        withKey(row("KeyDown255", WM_KEYDOWN, 255, 0, false), 255, 1),
        // Just past the array: its low byte would be entry 0.
        row("KeyDownAbove255", WM_KEYDOWN, 256, 0, true),
        withKey(withBefore(row("KeyUp", WM_KEYUP, 'G', 0, false), pressG), 'G', 0),
        // 0x147 has the low byte of G: it must not reach G's entry.
        withBefore(row("KeyUpAbove255", WM_KEYUP, 0x147, 0, true), pressG),
        row("SysKeyDownF10", WM_SYSKEYDOWN, VK_F10, 0, true),
        withBefore(row("SysKeyUpWithAlt", WM_SYSKEYUP, 'G', 0, true), pressG),
        row("ScreenSaverRefused", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false),
        row("MonitorPowerRefused", WM_SYSCOMMAND, SC_MONITORPOWER, 0, false),
        // Compared whole: the low four bits make it another command.
        row("ScreenSaverLowBitsSet", WM_SYSCOMMAND, SC_SCREENSAVE | 2, 0, true),
        // SC_MAXIMIZE: one whose default handling does nothing in the fake.
        row("OtherSystemCommand", WM_SYSCOMMAND, SC_MAXIMIZE, 0, true),
        withMouse(row("MouseMoveButtonsDown", WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_SHIFT,
                      MAKELPARAM(65535, 300), true),
                  [](MouseState& m) {
                      // The low word counts as unsigned: 65535 stays 65535 and does not become -1.
                      m.mousePoint = {65535.0f, 300.0f};
                      m.leftButtonDown = 1;
                      m.rightButtonDown = 1;
                  }),
        withMouse(withBefore(row("MouseMoveButtonsUp", WM_MOUSEMOVE, MK_SHIFT,
                                 MAKELPARAM(10, 20), true),
                             bothButtons),
                  [](MouseState& m) {
                      m.mousePoint = {10.0f, 20.0f};
                      // The move message's key flags decide both buttons: MK_SHIFT alone contains
                      // neither button bit, so both drop from 1 to 0.
                      m.leftButtonDown = 0;
                      m.rightButtonDown = 0;
                  }),
        withMouse(row("LeftButtonDown", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2), true),
                  [](MouseState& m) { m.leftButtonDown = 1; }),
        withMouse(withBefore(row("LeftButtonUp", WM_LBUTTONUP, 0, MAKELPARAM(1, 2), true),
                             bothButtons),
                  [](MouseState& m) { m.leftButtonDown = 0; }),
        withMouse(row("RightButtonDown", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), true),
                  [](MouseState& m) { m.rightButtonDown = 1; }),
        withMouse(withBefore(row("RightButtonUp", WM_RBUTTONUP, 0, MAKELPARAM(1, 2), true),
                             bothButtons),
                  [](MouseState& m) { m.rightButtonDown = 0; }),
        withQuit(row("ToggleToFullscreen", 1025, 0, 0, true), 1, -1),
        withQuit(withBefore(row("ToggleToWindowed", 1025, 0, 0, true),
                            [](World&) { fullscreenRequest = 1; }),
                 0, -1),
        row("OtherMessage", WM_ACTIVATE, 1, 0, true)),
    [](const ::testing::TestParamInfo<ProcRow>& info) { return info.param.name; });

// A window whose record was never stored (messages before WM_CREATE): only
// the default handling runs.
TEST_F(WindowProcTest, WithoutARecordOnlyTheDefaultRuns) {
    // A handle that this test never got from CreateWindowExA, so no record belongs to it.
    HWND stranger = reinterpret_cast<HWND>(0xDEAD0);
    keepRunning = 1;
    // These three have effects when a record exists: a new size, a key entry, a posted quit. All
    // get the same parameters, so for WM_KEYDOWN the SIZE_RESTORED value, 0, is the key code.
    for (UINT message : {static_cast<UINT>(WM_SIZE), static_cast<UINT>(WM_KEYDOWN),
                         static_cast<UINT>(WM_CLOSE)}) {
        SCOPED_TRACE(message);
        fake::clearCalls();
        EXPECT_EQ(mainWindowProc(stranger, message, SIZE_RESTORED, MAKELPARAM(800, 600)),
                  kDefaultResult);
        EXPECT_EQ(fake::callsNamed("DefWindowProcA").size(), 1u);
        EXPECT_TRUE(fake::callsNamed("PostMessageA").empty());
    }
    EXPECT_EQ(keepRunning, 1);
    // Still the scale from the 1024-wide bounds set in ShellTest::SetUp, (1024 - 1) * 0.5 = 511.5;
    // acting on the WM_SIZE would have made it 1 / 399.5.
    EXPECT_EQ(arcball.widthScale, 1.0f / 511.5f);
}

}  // namespace
