// The real shell over the real SDL driver on an X server: opening the GL window
// windowed and fullscreen, the refused mode switch, keys and mouse reaching the
// input state through mainWindowProc, and the title bar's close.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "app/frame_contract.h"
#include "app/gl_window.h"
#include "app/requests.h"
#include "app/window_proc.h"
#include "platform/gl.h"
#include "platform/win32.h"
#include "scene/arcball.h"
#include "tests/platform/platform_test_support.h"

// The scene is not under test: the frame contract is answered by doubles.
int initScene(GlWindow&, KeyState&) { return 1; }
void updateScene(std::uint32_t) {}
void drawScene() {}
void shutdownScene() {}

namespace {

using platform_test::findXWindow;
using platform_test::pollUntil;
using platform_test::xdotool;

constexpr int kWait = 5000;
char moduleAnchor;

// Answers every "Error" box that appears with Enter, and counts them, so that
// an unexpected box fails a test instead of hanging it.
class ErrorBoxWatcher {
public:
    ErrorBoxWatcher()
        : thread_([this] {
              while (!stop_) {
                  const unsigned long box = findXWindow("Error", 100);
                  if (box == 0) continue;
                  ++seen_;
                  pollUntil(
                      [&] {
                          platform_test::focusXWindow(box);
                          xdotool("key Return");
                          std::this_thread::sleep_for(std::chrono::milliseconds(200));
                          return stop_ || !platform_test::xGeometry(box).viewable;
                      },
                      kWait);
              }
          }) {}
    ~ErrorBoxWatcher() {
        stop_ = true;
        thread_.join();
    }
    int seen() const { return seen_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> seen_{0};
    std::thread thread_;
};

class ShellWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        classInfo.instance = reinterpret_cast<HINSTANCE>(&moduleAnchor);
        classInfo.className = "OpenGL";
        ASSERT_EQ(registerMainWindowClass(classInfo), 1);
    }
    static void TearDownTestSuite() { UnregisterClassA("OpenGL", classInfo.instance); }

    void SetUp() override {
        keys = KeyState{};
        window = GlWindow{&keys, nullptr, nullptr, nullptr, &classInfo, "Orvanth", 1024, 768, 32,
                          0, 0, 0};
        mouseState = MouseState{{0.0f, 0.0f}, 0, 0, 0};
        keepRunning = 1;
    }

    void TearDown() override {
        xdotool("mouseup 1");
        xdotool("mouseup 3");
        closeGlWindow(window);
        EXPECT_EQ(window.hwnd, nullptr);
    }

    // Opens windowed, finds the window on the server and gives it the keyboard.
    void openWindowed() {
        ASSERT_EQ(openGlWindow(window), 1);
        xid = findXWindow("Orvanth", kWait);
        ASSERT_NE(xid, 0u);
        ASSERT_TRUE(platform_test::focusXWindow(xid));
    }

    // The entry's message loop without frames; true once WM_QUIT was taken.
    bool pumpUntil(const std::function<bool()>& done) {
        return pollUntil(
            [&] {
                MSG msg;
                while (PeekMessageA(&msg, window.hwnd, 0, 0, PM_REMOVE)) {
                    if (msg.message == WM_QUIT) {
                        quitTaken = true;
                        continue;
                    }
                    DispatchMessageA(&msg);
                }
                // Each pass stands for a frame: a press no frame has seen is
                // released only at the end of one, as the entry's loop does.
                finishFrameInput(keys);
                return done();
            },
            kWait);
    }

    std::string netWmState() {
        return platform_test::runCommand("timeout 10 xprop -id " + std::to_string(xid) +
                                         " _NET_WM_STATE 2>/dev/null");
    }

    static WindowClassInfo classInfo;
    KeyState keys = {};
    GlWindow window = {};
    unsigned long xid = 0;
    bool quitTaken = false;
};

WindowClassInfo ShellWindowTest::classInfo = {};

void expectOpenGlState(int width, int height) {
    EXPECT_TRUE(platform_test::glContextCurrent());
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
}

void expectClientArea(unsigned long xid, int x, int y, int width, int height) {
    const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
    ASSERT_TRUE(geometry.found);
    EXPECT_EQ(geometry.x, x);
    EXPECT_EQ(geometry.y, y);
    EXPECT_EQ(geometry.width, width);
    EXPECT_EQ(geometry.height, height);
}

// A windowed opening has a 1024 x 768 client area inside a frame whose
// top-left corner is at (0, 0), where the screen has room for it. On a
// 1024 x 768 screen the window is limited as Windows limits it, to the screen
// with its sizing frame and 2 px more on each side: the client area is
// 1024 x 749, while the opening still sets the viewport it asked for.
TEST_F(ShellWindowTest, WindowedOpeningHasTheRequestedClientArea) {
    int screenWidth = 0;
    int screenHeight = 0;
    platform_test::screenSize(screenWidth, screenHeight);
    const int clientHeight = screenHeight == 768 ? 749 : 768;
    ErrorBoxWatcher boxes;
    openWindowed();
    expectOpenGlState(1024, 768);
    EXPECT_EQ(window.visible, 1);
    expectClientArea(xid, 8, 31, 1024, clientHeight);
    EXPECT_EQ(netWmState().find("_NET_WM_STATE_ABOVE"), std::string::npos);
    EXPECT_EQ(boxes.seen(), 0);

    closeGlWindow(window);
    EXPECT_EQ(window.hdc, nullptr);
    EXPECT_EQ(window.hglrc, nullptr);
    EXPECT_FALSE(platform_test::glContextCurrent());
    EXPECT_TRUE(pollUntil([&] { return !platform_test::xGeometry(xid).found; }, kWait));
}

TEST_F(ShellWindowTest, FullscreenOpeningCoversTheScreenWhereTheModeExists) {
    int screenWidth = 0;
    int screenHeight = 0;
    platform_test::screenSize(screenWidth, screenHeight);
    if (screenWidth != 1024 || screenHeight != 768) GTEST_SKIP() << "needs a 1024 x 768 screen";
    ErrorBoxWatcher boxes;
    window.fullscreen = 1;
    ASSERT_EQ(openGlWindow(window), 1);
    EXPECT_EQ(window.fullscreen, 1);
    xid = findXWindow("Orvanth", kWait);
    ASSERT_NE(xid, 0u);
    expectOpenGlState(1024, 768);
    const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
    EXPECT_EQ(geometry.x, 0);
    EXPECT_EQ(geometry.y, 0);
    EXPECT_EQ(geometry.width, 1024);
    EXPECT_EQ(geometry.height, 768);
    // Topmost, as the fullscreen style asks.
    EXPECT_NE(netWmState().find("_NET_WM_STATE_ABOVE"), std::string::npos) << netWmState();
    EXPECT_EQ(boxes.seen(), 0);
}

TEST_F(ShellWindowTest, RefusedModeSwitchShowsTheMessageAndOpensFramed) {
    int screenWidth = 0;
    int screenHeight = 0;
    platform_test::screenSize(screenWidth, screenHeight);
    if (screenWidth == 1024 && screenHeight == 768) GTEST_SKIP() << "needs a screen without 1024 x 768";
    ErrorBoxWatcher boxes;
    fullscreenRequest = 1;
    window.fullscreen = 1;
    ASSERT_EQ(openGlWindow(window), 1);
    EXPECT_EQ(boxes.seen(), 1);
    EXPECT_EQ(window.fullscreen, 0);
    EXPECT_EQ(fullscreenRequest, 1);
    xid = findXWindow("Orvanth", kWait);
    ASSERT_NE(xid, 0u);
    // Made as a windowed start makes it: the client area asked for, inside
    // the frame.
    expectClientArea(xid, 8, 31, 1024, 768);
    EXPECT_EQ(netWmState().find("_NET_WM_STATE_ABOVE"), std::string::npos);
    // The viewport keeps the requested size until the next size message...
    expectOpenGlState(1024, 768);
    // ...and then follows the true client area.
    ASSERT_TRUE(xdotool("windowsize --sync " + std::to_string(xid) + " 900 700"));
    EXPECT_TRUE(pumpUntil([] {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        return viewport[2] == 900 && viewport[3] == 700;
    }));
    expectOpenGlState(900, 700);
}

// A client area dragged down to no height: the aspect is taken as if it
// were one pixel high, so the projection stays finite.
TEST_F(ShellWindowTest, ZeroHeightClientGivesTheProjectionOfHeightOne) {
    openWindowed();
    resizeViewport(800, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 0);
    GLfloat projection[16] = {};
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glLoadIdentity();
    gluPerspective(45.0, 800.0, 1.0, 100.0);
    GLfloat expected[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, expected);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::isfinite(projection[i]));
        EXPECT_EQ(projection[i], expected[i]);
    }
    // 1 / tan(22.5 degrees) over the aspect, and the same unscaled.
    EXPECT_NEAR(projection[0], 2.4142136f / 800.0f, 1e-7f);
    EXPECT_NEAR(projection[5], 2.4142136f, 1e-6f);
}

TEST_F(ShellWindowTest, KeysReachKeyStateWithTheirCodes) {
    openWindowed();
    struct KeyCase {
        const char* key;
        int code;
    };
    const KeyCase cases[] = {{"F1", VK_F1}, {"g", 'G'}, {"KP_Add", VK_ADD}, {"Next", VK_NEXT},
                             {"Prior", VK_PRIOR}, {"KP_Subtract", VK_SUBTRACT}, {"Escape", VK_ESCAPE}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(xdotool(std::string("keydown ") + c.key));
        EXPECT_TRUE(pumpUntil([&] { return keys.down[c.code] == 1; }));
        ASSERT_TRUE(xdotool(std::string("keyup ") + c.key));
        EXPECT_TRUE(pumpUntil([&] { return keys.down[c.code] == 0; }));
    }
    // A key held with Alt is a system key and leaves KeyState alone.
    ASSERT_TRUE(xdotool("key alt+x F2"));
    ASSERT_TRUE(xdotool("keydown F3"));
    EXPECT_TRUE(pumpUntil([&] { return keys.down[VK_F3] == 1; }));
    ASSERT_TRUE(xdotool("keyup F3"));
    EXPECT_EQ(keys.down['X'], 0);
    EXPECT_EQ(keys.down[VK_MENU], 0);
}

TEST_F(ShellWindowTest, MouseReachesMouseState) {
    openWindowed();
    const std::string window = std::to_string(xid);
    ASSERT_TRUE(xdotool("mousemove --window " + window + " 100 50"));
    EXPECT_TRUE(pumpUntil([] { return mouseState.mousePoint.x == 100.0f && mouseState.mousePoint.y == 50.0f; }));
    ASSERT_TRUE(xdotool("mousedown 1"));
    EXPECT_TRUE(pumpUntil([] { return mouseState.leftButtonDown == 1; }));
    ASSERT_TRUE(xdotool("mousemove --window " + window + " 700 600"));
    EXPECT_TRUE(pumpUntil([] { return mouseState.mousePoint.x == 700.0f && mouseState.mousePoint.y == 600.0f; }));
    EXPECT_EQ(mouseState.leftButtonDown, 1);
    ASSERT_TRUE(xdotool("mouseup 1"));
    EXPECT_TRUE(pumpUntil([] { return mouseState.leftButtonDown == 0; }));
    ASSERT_TRUE(xdotool("mousedown 3"));
    EXPECT_TRUE(pumpUntil([] { return mouseState.rightButtonDown == 1; }));
    ASSERT_TRUE(xdotool("mouseup 3"));
    EXPECT_TRUE(pumpUntil([] { return mouseState.rightButtonDown == 0; }));
    EXPECT_EQ(mouseState.leftButtonDown, 0);
}

TEST_F(ShellWindowTest, TitleBarCloseEndsInAQuitRequest) {
    openWindowed();
    ASSERT_EQ(keepRunning, 1);
    ASSERT_TRUE(platform_test::sendDeleteWindow(xid));
    EXPECT_TRUE(pumpUntil([&] { return quitTaken; }));
    EXPECT_EQ(keepRunning, 0);
    // The close is the entry's to do: the window is still there.
    EXPECT_NE(window.hwnd, nullptr);
    EXPECT_TRUE(platform_test::xGeometry(xid).viewable);
}

}  // namespace
