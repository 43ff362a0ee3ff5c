// The driver on a desktop with a scale of 2 (Xft.dpi 192 on the root): the
// program sees its own units everywhere, as an unaware program does on
// Windows, while the X window and the picture on it are twice as large.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform_test::pumpUntil;
using platform_test::runCommand;
using platform_test::xdotool;

constexpr const char* kClassName = "ScaledTest";
constexpr const char* kTitle = "Scaled Test Window";
constexpr int kWait = 5000;
constexpr int kFactor = 2;
// WS_OVERLAPPEDWINDOW asked at (0, 0, 640, 480): Windows' frame puts a
// 624 x 441 client at (8, 31), all of it twice as large on the screen.
constexpr int kClientWidth = 624;
constexpr int kClientHeight = 441;

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Message> received;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({message, wParam, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool receivedWith(UINT message, LPARAM lParam) {
    for (const Message& m : received) {
        if (m.message == message && m.lParam == lParam) return true;
    }
    return false;
}

// The colour of one screen pixel as "R,G,B".
std::string screenPixel(int x, int y) {
    char command[160];
    std::snprintf(command, sizeof command,
                  "/usr/bin/convert 'x:root[1x1+%d+%d]' -depth 8 -format "
                  "'%%[fx:int(255*r)],%%[fx:int(255*g)],%%[fx:int(255*b)]' info:",
                  x, y);
    return runCommand(command);
}

class ScaledDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = recordingProc;
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 640,
                               480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        xid = platform_test::findXWindow(kTitle, kWait);
        ASSERT_NE(xid, 0u);
    }

    void TearDown() override {
        xdotool("mouseup 1");
        DestroyWindow(hwnd);
        UnregisterClassA(kClassName, nullptr);
    }

    HWND hwnd = nullptr;
    unsigned long xid = 0;
};

TEST_F(ScaledDesktopTest, WindowIsTwiceAsLargeAndTheProgramSeesItsUnits) {
    const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
    ASSERT_TRUE(geometry.found);
    EXPECT_EQ(geometry.x, kFactor * 8);
    EXPECT_EQ(geometry.y, kFactor * 31);
    EXPECT_EQ(geometry.width, kFactor * kClientWidth);
    EXPECT_EQ(geometry.height, kFactor * kClientHeight);

    RECT rect = {0, 0, kClientWidth, kClientHeight};
    ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
    EXPECT_TRUE(pumpUntil(
        hwnd, [] { return receivedWith(WM_SIZE, MAKELPARAM(kClientWidth, kClientHeight)); },
        kWait));
}

TEST_F(ScaledDesktopTest, WindowLargerThanTheScreenIsLimitedByTheScreenInUnits) {
    // The 2560 x 1600 screen is 1280 x 800 units; Windows' largest tracking
    // size is 20 more each way, less the frame of 8, 31, 8 and 8.
    received.clear();
    HWND big = CreateWindowExA(0, kClassName, "Scaled Big Window", WS_OVERLAPPEDWINDOW, 0, 0,
                               4000, 3000, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(big, nullptr);
    ShowWindow(big, SW_SHOWNORMAL);
    EXPECT_TRUE(pumpUntil(big, [] { return receivedWith(WM_SIZE, MAKELPARAM(1284, 781)); }, kWait));
    const platform_test::XGeometry geometry =
        platform_test::xGeometry(platform_test::findXWindow("Scaled Big Window", kWait));
    EXPECT_EQ(geometry.width, kFactor * 1284);
    EXPECT_EQ(geometry.height, kFactor * 781);
    DestroyWindow(big);
}

TEST_F(ScaledDesktopTest, MouseArrivesInUnits) {
    ASSERT_TRUE(platform_test::focusXWindow(xid));
    struct Step {
        const char* command;  // %W: the window's X id; positions in device pixels
        UINT message;
        int x;
        int y;
    };
    const Step steps[] = {
        {"mousemove --window %W 200 100", WM_MOUSEMOVE, 100, 50},
        {"mousedown 1", WM_LBUTTONDOWN, 100, 50},
        // Half a unit further is still the same unit.
        {"mousemove --window %W 241 121", WM_MOUSEMOVE, 120, 60},
        {"mouseup 1", WM_LBUTTONUP, 120, 60},
        // The client's far corner, in its last device pixel.
        {"mousemove --window %W 1247 881", WM_MOUSEMOVE, kClientWidth - 1, kClientHeight - 1},
    };
    for (const Step& step : steps) {
        std::string command = step.command;
        const auto at = command.find("%W");
        if (at != std::string::npos) command.replace(at, 2, std::to_string(xid));
        SCOPED_TRACE(command);
        received.clear();
        ASSERT_TRUE(xdotool(command));
        EXPECT_TRUE(pumpUntil(
            hwnd, [&] { return receivedWith(step.message, MAKELPARAM(step.x, step.y)); }, kWait));
    }
}

TEST_F(ScaledDesktopTest, PictureIsDrawnInUnitsReadBackAndShownDoubled) {
    HDC hdc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    ASSERT_TRUE(SetPixelFormat(hdc, ChoosePixelFormat(hdc, &request), &request));
    HGLRC context = wglCreateContext(hdc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));

    // A context's first viewport is its window's client area, in units.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kClientWidth);
    EXPECT_EQ(viewport[3], kClientHeight);

    // Red everywhere, and one green unit pixel at (10, 20) from the bottom left.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 20, 1, 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixels[2][4] = {};
    glReadPixels(10, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels[0]);
    glReadPixels(11, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels[1]);
    EXPECT_EQ(pixels[0][1], 255);
    EXPECT_EQ(pixels[0][0], 0);
    EXPECT_EQ(pixels[1][0], 255);
    EXPECT_TRUE(SwapBuffers(hdc));
    // The swap leaves the program's scissor test as it was.
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    glFinish();

    // The green unit covers device pixels 20-21 across and, counted from
    // the client's top, 2 * (440 - 20) and the row below.
    const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
    const int left = geometry.x + kFactor * 10;
    const int top = geometry.y + kFactor * (kClientHeight - 1 - 20);
    bool shown = platform_test::pollUntil([&] { return screenPixel(left, top) == "0,255,0"; },
                                          kWait);
    EXPECT_TRUE(shown);
    for (int dy = 0; dy < kFactor; ++dy) {
        for (int dx = 0; dx < kFactor; ++dx) {
            EXPECT_EQ(screenPixel(left + dx, top + dy), "0,255,0") << dx << ", " << dy;
        }
    }
    EXPECT_EQ(screenPixel(left + kFactor, top), "255,0,0");
    EXPECT_EQ(screenPixel(left - 1, top + kFactor), "255,0,0");

    ASSERT_TRUE(wglMakeCurrent(hdc, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
    ReleaseDC(hwnd, hdc);
}

}  // namespace
