// Opening and closing one window with its GL context, called directly.
#include <cstring>

#include "app/gl_window.h"
#include "app/window_proc.h"
#include "scene/arcball.h"
#include "tests/shell/shell_test_support.h"

namespace {

// Gives each test a registered window class, a key state with all keys down and a fixed clock,
// then calls the opening and closing functions without the entry's message loop.
class GlWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A failed assertion here keeps GoogleTest from running the test body, which could not
        // open a window without the class.
        ASSERT_EQ(registerMainWindowClass(classInfo), 1);
        // All keys start as down so that a test can tell whether an opening cleared them.
        for (std::int32_t& down : keys.down) down = 1;
        fake::setTickCount(4242);
        // Drops the registration from the log, so that it starts with the calls of the test
        // itself.
        fake::clearCalls();
    }

    // Builds a record that is not open yet: the handles are null through the value initialisation.
    // It points at the fixture's keys and class info, so it must not be used after the fixture is
    // gone.
    GlWindow record(int fullscreen) {
        GlWindow window{};
        window.keys = &keys;
        window.classInfo = &classInfo;
        window.title = "Orvanth";
        window.width = 1024;
        window.height = 768;
        window.bitsPerPixel = 32;
        window.fullscreen = fullscreen;
        return window;
    }

    WindowClassInfo classInfo{instance(), "OpenGL"};
    KeyState keys{};
};

// Every platform operation that opening or closing may call.
const std::vector<std::string> kWindowOperations{
    "ChangeDisplaySettingsA", "ShowCursor",     "AdjustWindowRectEx", "CreateWindowExA",
    "GetDC",                  "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
    "wglMakeCurrent",         "wglDeleteContext", "ShowWindow",      "ReleaseDC",
    "DestroyWindow",          "GetTickCount",     "MessageBoxA"};

// Opens a fullscreen window and closes it again. The first half checks the order of the calls and
// the exact structures handed to the platform, the second half that closing undoes each step in
// reverse dependency order.
TEST_F(GlWindowTest, FullscreenOpeningAndClosingMakeAndReleaseInOrder) {
    GlWindow window = record(1);

    ASSERT_EQ(openGlWindow(window), 1);

    EXPECT_EQ(fake::callNamesAmong(kWindowOperations),
              (std::vector<std::string>{"ChangeDisplaySettingsA", "ShowCursor", "CreateWindowExA",
                                        "GetDC", "ChoosePixelFormat", "SetPixelFormat",
                                        "wglCreateContext", "wglMakeCurrent", "ShowWindow",
                                        "GetTickCount"}));
    const DEVMODEA mode = fake::lastDisplayMode();
    DEVMODEA expectedMode;
    // The structures are compared byte by byte, so the unused fields and any padding have to be
    // zero on both sides. The same goes for the pixel format request below.
    std::memset(&expectedMode, 0, sizeof expectedMode);
    expectedMode.dmSize = sizeof(DEVMODEA);
    expectedMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    expectedMode.dmPelsWidth = 1024;
    expectedMode.dmPelsHeight = 768;
    expectedMode.dmBitsPerPel = 32;
    EXPECT_EQ(std::memcmp(&mode, &expectedMode, sizeof mode), 0)
        << "dmSize " << mode.dmSize << ", fields 0x" << std::hex << mode.dmFields << std::dec
        << ", " << mode.dmPelsWidth << " x " << mode.dmPelsHeight << " x " << mode.dmBitsPerPel;
    ASSERT_EQ(fake::callsNamed("ShowCursor").size(), 1u);
    EXPECT_EQ(fake::callsNamed("ShowCursor")[0].args, std::vector<std::intptr_t>{FALSE});

    PIXELFORMATDESCRIPTOR expectedRequest;
    std::memset(&expectedRequest, 0, sizeof expectedRequest);
    expectedRequest.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    expectedRequest.nVersion = 1;
    expectedRequest.dwFlags = 0x25;
    expectedRequest.iPixelType = PFD_TYPE_RGBA;
    expectedRequest.cColorBits = 32;
    expectedRequest.cDepthBits = 16;
    expectedRequest.iLayerType = PFD_MAIN_PLANE;
    const PIXELFORMATDESCRIPTOR request = fake::lastPixelFormatRequest();
    EXPECT_EQ(std::memcmp(&request, &expectedRequest, sizeof request), 0)
        << "nSize " << request.nSize << ", flags 0x" << std::hex << request.dwFlags << std::dec
        << ", colour " << int(request.cColorBits) << ", depth " << int(request.cDepthBits);
    // The chosen format is the one set.
    ASSERT_EQ(fake::callsNamed("SetPixelFormat").size(), 1u);
    EXPECT_EQ(fake::callsNamed("SetPixelFormat")[0].args[1], 7);

    // Saved before closing, which sets the record's handles to null; the expected releases below
    // need the old values.
    HWND hwnd = window.hwnd;
    HDC hdc = window.hdc;
    HGLRC hglrc = window.hglrc;
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(hdc, nullptr);
    ASSERT_NE(hglrc, nullptr);
    EXPECT_EQ(fake::currentContext(), hglrc);
    ASSERT_EQ(fake::callsNamed("ShowWindow").size(), 1u);
    EXPECT_EQ(fake::callsNamed("ShowWindow")[0].args,
              (std::vector<std::intptr_t>{arg(hwnd), SW_SHOWNORMAL}));
    EXPECT_EQ(window.visible, 1);
    EXPECT_EQ(window.fullscreen, 1);
    EXPECT_EQ(window.lastTickCount, 4242u);
    // SetUp set these to 1, so the zeros must come from the opening. The assertion stops at the
    // first wrong key instead of reporting all of them.
    for (std::int32_t down : keys.down) ASSERT_EQ(down, 0);
    EXPECT_TRUE(fake::displayModeSwitched());
    // ShowCursor(FALSE) lowers the display count by one, and the cursor is hidden while the count
    // is below zero. Closing has to raise it back to 0.
    EXPECT_EQ(fake::cursorDisplayCount(), -1);

    fake::clearCalls();
    EXPECT_EQ(closeGlWindow(window), 1);

    // The context before the device context before the window, then the display.
    const std::vector<fake::Call> calls = fake::calls();
    // Pairs each name with its arguments, so one comparison checks the order and the handles
    // together.
    std::vector<std::pair<std::string, std::vector<std::intptr_t>>> releases;
    // These two are not releases and are left out by name. Any other unexpected call stays in the
    // list and fails the comparison.
    for (const fake::Call& call : calls)
        if (call.name != "GetWindowLongPtrA" && call.name != "DefWindowProcA")
            releases.push_back({call.name, call.args});
    const std::vector<std::pair<std::string, std::vector<std::intptr_t>>> expected{
        {"wglMakeCurrent", {arg(hdc), 0}},
        {"wglDeleteContext", {arg(hglrc)}},
        {"ReleaseDC", {arg(hwnd), arg(hdc)}},
        {"DestroyWindow", {arg(hwnd)}},
        {"ChangeDisplaySettingsA", {0, 0}},
        {"ShowCursor", {TRUE}}};
    EXPECT_EQ(releases, expected);
    EXPECT_EQ(window.hwnd, nullptr);
    EXPECT_EQ(window.hdc, nullptr);
    EXPECT_EQ(window.hglrc, nullptr);
    EXPECT_FALSE(fake::displayModeSwitched());
    EXPECT_EQ(fake::cursorDisplayCount(), 0);
    EXPECT_EQ(fake::currentContext(), nullptr);
    EXPECT_EQ(fake::liveDeviceContexts(), 0);
    EXPECT_EQ(fake::liveGlContexts(), 0);
}

struct FailingStep {
    const char* call;
    // What must be released for the window itself, in order. The display and cursor calls are not
    // listed, because the test adds them for fullscreen.
    std::vector<std::string> releases;
};

void PrintTo(const FailingStep& step, std::ostream* out) { *out << step.call; }

class OpeningFailsAt : public GlWindowTest,
                       public ::testing::WithParamInterface<std::tuple<FailingStep, bool>> {};

// Fails one step and checks that the opening undoes the steps before it. For wglMakeCurrent in
// fullscreen the list is: display switched, cursor hidden, context deleted, device context
// released, window destroyed, display restored, cursor shown.
TEST_P(OpeningFailsAt, ReleasesExactlyWhatWasMade) {
    const FailingStep& step = std::get<0>(GetParam());
    const bool fullscreen = std::get<1>(GetParam());
    GlWindow window = record(fullscreen ? 1 : 0);
    fake::failNext(step.call);

    EXPECT_EQ(openGlWindow(window), 0);

    std::vector<std::string> expected;
    if (fullscreen) expected = {"ChangeDisplaySettingsA", "ShowCursor"};
    expected.insert(expected.end(), step.releases.begin(), step.releases.end());
    // A switched display goes back with the failure: nobody closes this record.
    if (fullscreen) expected.insert(expected.end(), {"ChangeDisplaySettingsA", "ShowCursor"});
    // ShowWindow is in the filter but never in the expected list, so a failed opening that showed
    // its window would be caught.
    EXPECT_EQ(fake::callNamesAmong({"ChangeDisplaySettingsA", "ShowCursor", "wglDeleteContext",
                                    "ReleaseDC", "DestroyWindow", "ShowWindow"}),
              expected);

    EXPECT_EQ(window.hwnd, nullptr);
    EXPECT_EQ(window.hdc, nullptr);
    EXPECT_EQ(window.hglrc, nullptr);
    // A popup learns its size inside CreateWindowExA, before the step that fails.
    EXPECT_EQ(window.visible, fullscreen && step.call != std::string("CreateWindowExA") ? 1 : 0);
    EXPECT_EQ(keys.down[0], 1) << "keys are cleared only by a successful opening";
    for (HWND made : fake::createdWindows()) EXPECT_FALSE(fake::windowExists(made));
    // at(0) is not reached when CreateWindowExA fails, because no device context is released in
    // that case.
    for (const fake::Call& release : fake::callsNamed("ReleaseDC"))
        EXPECT_EQ(release.args[0], arg(fake::createdWindows().at(0)));
    EXPECT_EQ(fake::liveDeviceContexts(), 0);
    EXPECT_EQ(fake::liveGlContexts(), 0);
    EXPECT_EQ(fake::currentContext(), nullptr);
    EXPECT_FALSE(fake::displayModeSwitched());
    EXPECT_EQ(fake::cursorDisplayCount(), 0);
    // The opening reports these failures through its return value alone; in the entry tests the
    // message about the window appears when the whole program runs.
    EXPECT_TRUE(fake::callsNamed("MessageBoxA").empty());
}

// Six failing steps in two modes make twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Steps4To9, OpeningFailsAt,
    ::testing::Combine(
        ::testing::Values(FailingStep{"CreateWindowExA", {}},
                          FailingStep{"GetDC", {"DestroyWindow"}},
                          FailingStep{"ChoosePixelFormat", {"ReleaseDC", "DestroyWindow"}},
                          FailingStep{"SetPixelFormat", {"ReleaseDC", "DestroyWindow"}},
                          FailingStep{"wglCreateContext", {"ReleaseDC", "DestroyWindow"}},
                          FailingStep{"wglMakeCurrent",
                                      {"wglDeleteContext", "ReleaseDC", "DestroyWindow"}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<FailingStep, bool>>& info) {
        // Joins the call and the mode into names such as GetDCFullscreen.
        return std::string(std::get<0>(info.param).call) +
               (std::get<1>(info.param) ? "Fullscreen" : "Windowed");
    });

// Null handles are skipped, but the display and cursor are restored whenever the record says
// fullscreen, even if nothing was opened. This is why closing a record after a failed fullscreen
// opening would restore the display twice.
TEST_F(GlWindowTest, ClosingAnEmptyRecordReleasesNothing) {
    struct Row {
        int fullscreen;
        std::vector<std::string> calls;
    };
    for (const Row& row : {Row{0, {}}, Row{1, {"ChangeDisplaySettingsA", "ShowCursor"}}}) {
        SCOPED_TRACE(row.fullscreen);
        fake::clearCalls();
        GlWindow window = record(row.fullscreen);

        EXPECT_EQ(closeGlWindow(window), 1);

        // Compares the unfiltered log, so no other platform call may appear. The assertion also
        // guards the index accesses below.
        ASSERT_EQ(fake::callNames(), row.calls);
        if (row.fullscreen) {
            EXPECT_EQ(fake::calls()[0].args, (std::vector<std::intptr_t>{0, 0}));
            EXPECT_EQ(fake::calls()[1].args, std::vector<std::intptr_t>{TRUE});
        }
    }
}

// Each scale is 1 / ((size - 1) / 2), which gives 399.5 for 800 and 299.5 for 600 as divisors.
TEST_F(GlWindowTest, ResizeSizesTheArcball) {
    resizeViewport(800, 600);

    EXPECT_EQ(arcball.widthScale, 1.0f / 399.5f);
    EXPECT_EQ(arcball.heightScale, 1.0f / 299.5f);
}

}  // namespace
