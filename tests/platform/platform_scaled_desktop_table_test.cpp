// The driver on desktops of every scale Windows offers between 1 and 2 (125,
// 150 and 175 % from GDK_DPI_SCALE, 200 % from GDK_SCALE), on a bare X
// server and under openbox: the program's window and picture are its units,
// the X window and what it shows that many times larger, also after the
// window is given a size that is no whole number of units. The driver reads
// the scale once, so each scale runs in a process of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/desktop_x_support.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform_test::pollUntil;
using platform_test::pumpUntil;

constexpr const char* kClassName = "ScaleTableTest";
constexpr int kWait = 5000;

struct Scale {
    int percent;
    const char* variable;  // GDK_SCALE or GDK_DPI_SCALE
    const char* value;
};
constexpr Scale kScales[] = {{125, "GDK_DPI_SCALE", "1.25"},
                             {150, "GDK_DPI_SCALE", "1.5"},
                             {175, "GDK_DPI_SCALE", "1.75"},
                             {200, "GDK_SCALE", "2"}};

using platform_test::SizeMessage;
using platform_test::markersSeen;
using platform_test::sizeMessages;

int failedParts() {
    const testing::TestResult* result =
        testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
        if (result->GetTestPartResult(i).failed()) ++failed;
    }
    return failed;
}

// Runs check in a child process on a desktop of each scale; the child's
// failures are printed as they happen, and its exit status says whether there
// were any.
template <typename Check>
void forEachScale(Check check) {
    for (const Scale& scale : kScales) {
        SCOPED_TRACE(scale.percent);
        std::fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int before = failedParts();
            setenv(scale.variable, scale.value, 1);
            WNDCLASSEXA windowClass = {};
            windowClass.cbSize = sizeof windowClass;
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = platform_test::recordSizesAndMarkers;
            windowClass.lpszClassName = kClassName;
            if (RegisterClassExA(&windowClass) == 0) _exit(2);
            check(scale);
            std::fflush(stdout);
            _exit(failedParts() > before ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "at " << scale.percent << " %: see the failures above";
    }
}

// A screen pixel as 0xRRGGBB (Xvfb's screens are 24-bit TrueColor).
unsigned long screenPixel(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return ~0ul;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = ~0ul;
    if (image != nullptr) {
        pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixel;
}

constexpr unsigned long kRed = 0xFF0000;
constexpr unsigned long kBlue = 0x0000FF;
constexpr unsigned long kBlack = 0x000000;

HGLRC makeContext(HDC hdc) {
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    if (!SetPixelFormat(hdc, ChoosePixelFormat(hdc, &request), &request)) return nullptr;
    HGLRC context = wglCreateContext(hdc);
    if (context != nullptr && !wglMakeCurrent(hdc, context)) return nullptr;
    return context;
}

// A frame of one colour, shown.
void drawFrame(HDC hdc, float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(hdc);
    glFinish();
}

struct Point {
    int x;
    int y;
    unsigned long colour;
};

// Waits for the first point to show its colour, then expects the others;
// points are in device pixels from the client's corner.
void expectShown(unsigned long xid, const std::vector<Point>& points) {
    const platform_test::XGeometry client = platform_test::xGeometry(xid);
    ASSERT_TRUE(client.found);
    const Point& first = points.front();
    pollUntil([&] { return screenPixel(client.x + first.x, client.y + first.y) == first.colour; },
              kWait);
    for (const Point& p : points) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "%06lx", screenPixel(client.x + p.x, client.y + p.y));
        char wanted[16];
        std::snprintf(wanted, sizeof wanted, "%06lx", p.colour);
        EXPECT_EQ(std::string(shown), std::string(wanted)) << "at " << p.x << ", " << p.y;
    }
}

struct PictureCase {
    int percent;
    // The popup's client in units, and its X window at first.
    int width;
    int height;
    int deviceWidth;
    int deviceHeight;
    // The X window's size given from outside, the client the program hears
    // of then, and the part of the window its picture covers.
    int resizedWidth;
    int resizedHeight;
    int unitsWidth;
    int unitsHeight;
    int shownWidth;
    int shownHeight;
};

// Portrait and landscape windows; each resize leaves a part of a unit over
// on at least one side, which stays black below or right of the picture.
constexpr PictureCase kPictureCases[] = {
    {125, 320, 400, 400, 500, 501, 376, 400, 300, 500, 375},
    {150, 400, 300, 600, 450, 722, 541, 481, 360, 722, 540},
    {175, 300, 420, 525, 735, 613, 440, 350, 251, 613, 439},
    {200, 400, 300, 800, 600, 901, 651, 450, 325, 900, 650},
};

// A context's first viewport and scissor box are the client area in units;
// the picture fills the client from its top left, drawn anew at the client's
// size after a resize, and a part of a unit left over is black.
TEST(ScaledDesktopTable, PictureFollowsTheClientInUnits) {
    forEachScale([](const Scale& scale) {
        const PictureCase* found = nullptr;
        for (const PictureCase& c : kPictureCases) {
            if (c.percent == scale.percent) found = &c;
        }
        ASSERT_NE(found, nullptr);
        const PictureCase& c = *found;
        HWND hwnd = CreateWindowExA(0, kClassName, "Scaled Picture", WS_POPUP, 10, 10, c.width,
                                    c.height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        const unsigned long xid = platform_test::findXWindow("Scaled Picture", kWait);
        ASSERT_NE(xid, 0u);
        // Told once, at the size it has.
        ASSERT_TRUE(platform_test::sendDeleteWindow(xid));
        ASSERT_TRUE(pumpUntil(hwnd, [] { return markersSeen > 0; }, kWait));
        EXPECT_EQ(sizeMessages, (std::vector<SizeMessage>{
                                    {SIZE_RESTORED, MAKELPARAM(c.width, c.height)}}));
        const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
        EXPECT_EQ(geometry.width, c.deviceWidth);
        EXPECT_EQ(geometry.height, c.deviceHeight);

        HDC hdc = GetDC(hwnd);
        HGLRC context = makeContext(hdc);
        ASSERT_NE(context, nullptr);
        GLint viewport[4] = {};
        GLint scissor[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        for (const GLint* box : {viewport, scissor}) {
            EXPECT_EQ(box[0], 0);
            EXPECT_EQ(box[1], 0);
            EXPECT_EQ(box[2], c.width);
            EXPECT_EQ(box[3], c.height);
        }
        // A program that turns the scissor test on without a box of its own
        // draws on the whole client.
        glEnable(GL_SCISSOR_TEST);
        drawFrame(hdc, 1, 0, 0);
        glDisable(GL_SCISSOR_TEST);
        expectShown(xid, {{c.deviceWidth - 1, 0, kRed},
                          {0, 0, kRed},
                          {0, c.deviceHeight - 1, kRed},
                          {c.deviceWidth - 1, c.deviceHeight - 1, kRed}});

        sizeMessages.clear();
        ASSERT_TRUE(platform_test::xdotool("windowsize " + std::to_string(xid) + " " +
                                           std::to_string(c.resizedWidth) + " " +
                                           std::to_string(c.resizedHeight)));
        EXPECT_TRUE(pumpUntil(hwnd, [&] {
            return !sizeMessages.empty() &&
                   sizeMessages.back() ==
                       SizeMessage{SIZE_RESTORED, MAKELPARAM(c.unitsWidth, c.unitsHeight)};
        }, kWait));
        // The first frame drawn after the size was told has that size.
        drawFrame(hdc, 0, 0, 1);
        std::vector<Point> points = {{c.shownWidth - 1, 0, kBlue},
                                     {0, 0, kBlue},
                                     {0, c.shownHeight - 1, kBlue},
                                     {c.shownWidth - 1, c.shownHeight - 1, kBlue}};
        if (c.shownWidth < c.resizedWidth) points.push_back({c.resizedWidth - 1, 0, kBlack});
        if (c.shownHeight < c.resizedHeight) points.push_back({0, c.resizedHeight - 1, kBlack});
        expectShown(xid, points);

        wglMakeCurrent(hdc, nullptr);
        wglDeleteContext(context);
        ReleaseDC(hwnd, hdc);
        DestroyWindow(hwnd);
    });
}

// Under a manager, whose frame is in device pixels: AdjustWindowRectEx takes
// each side as whole units, a part of a unit as a whole one, so that a window
// made at the adjusted rectangle gets exactly the client asked for, told
// once, and the frame's corner lies where it was asked.
TEST(ScaledDesktopTable, ManagersFrameIsWholeUnits) {
    if (desktop_test::cardinals(0, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) {
        GTEST_SKIP() << "needs a window manager";
    }
    forEachScale([](const Scale& scale) {
        const int percent = scale.percent;
        auto toDevice = [percent](int units) { return (units * percent + 50) / 100; };
        // A client that is no whole number of pixels at 125 and 175 %.
        RECT rect = {40, 40, 341, 243};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
        HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, "Scaled Frame",
                                    WS_OVERLAPPEDWINDOW, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        const unsigned long xid = platform_test::findXWindow("Scaled Frame", kWait);
        ASSERT_NE(xid, 0u);
        ASSERT_TRUE(platform_test::sendDeleteWindow(xid));
        ASSERT_TRUE(pumpUntil(hwnd, [] { return markersSeen > 0; }, kWait));
        EXPECT_EQ(sizeMessages,
                  (std::vector<SizeMessage>{{SIZE_RESTORED, MAKELPARAM(301, 203)}}));

        const desktop_test::Extents frame = desktop_test::frameExtents(xid);
        auto units = [percent](int device) { return (device * 100 + percent - 1) / percent; };
        EXPECT_EQ(rect.left, 40 - units(frame.left));
        EXPECT_EQ(rect.top, 40 - units(frame.top));
        EXPECT_EQ(rect.right, 341 + units(frame.right));
        EXPECT_EQ(rect.bottom, 243 + units(frame.bottom));
        const platform_test::XGeometry client = platform_test::xGeometry(xid);
        // The fewest pixels that hold the client: 203 units at 175 % are
        // 356 pixels, where 355 would be told as 202.
        EXPECT_EQ(client.width, (301 * percent + 99) / 100);
        EXPECT_EQ(client.height, (203 * percent + 99) / 100);
        EXPECT_EQ(client.x - frame.left, toDevice(rect.left));
        EXPECT_EQ(client.y - frame.top, toDevice(rect.top));
        DestroyWindow(hwnd);
    });
}

}  // namespace
