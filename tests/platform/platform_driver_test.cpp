// The SDL driver on a real X server, for what is the driver's own: its
// frame and placement, its keys' codes, X's buttons released outside, the
// native window's close, message boxes, display modes and the GL context.
// What every implementation must do alike is the contract suite's
// (contract/), which runs on this driver too.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/platform_test_support.h"

// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xlib.h>

namespace {

using platform_test::findXWindow;
using platform_test::pollUntil;
using platform_test::pumpUntil;
using platform_test::xdotool;

constexpr const char* kClassName = "DriverTest";
constexpr const char* kTitle = "Driver Test Window";
constexpr int kWait = 5000;

struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LPVOID createParam;  // WM_CREATE only
    int createWidth;
    int createHeight;
};

std::vector<Recorded> recorded;
// What the window procedure answers to the screen-saver request.
LRESULT screenSaverAnswer = 0;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorded entry = {message, wParam, lParam, nullptr, 0, 0};
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        entry.createParam = create->lpCreateParams;
        entry.createWidth = create->cx;
        entry.createHeight = create->cy;
    }
    recorded.push_back(entry);
    if (message == WM_SYSCOMMAND && wParam == SC_SCREENSAVE) return screenSaverAnswer;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Index of the first recorded message after `from` that matches, or -1.
int findRecorded(UINT message, WPARAM wParam, size_t from = 0) {
    for (size_t i = from; i < recorded.size(); ++i) {
        if (recorded[i].message == message && recorded[i].wParam == wParam) return static_cast<int>(i);
    }
    return -1;
}

bool registerTestClass() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = recordingProc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) != 0;
}

class DriverWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorded.clear();
        screenSaverAnswer = 0;
        ASSERT_TRUE(registerTestClass());
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 640,
                               480, nullptr, nullptr, nullptr, &creationParam);
        ASSERT_NE(hwnd, nullptr);
    }

    void TearDown() override {
        // A test stopped halfway must not leave a button held on the server.
        xdotool("mouseup 1");
        xdotool("mouseup 3");
        DestroyWindow(hwnd);
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    // Shows the window, finds it on the X server and gives it the keyboard.
    void showAndFocus() {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        xid = findXWindow(kTitle, kWait);
        ASSERT_NE(xid, 0u);
        ASSERT_TRUE(platform_test::focusXWindow(xid));
    }

    int creationParam = 0;
    HWND hwnd = nullptr;
    unsigned long xid = 0;
};

TEST_F(DriverWindowTest, CreateShowPostAndDestroyDeliverTheirMessages) {
    // WM_CREATE came inside CreateWindowExA, with the creation parameter.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(recorded[0].createParam, &creationParam);
    EXPECT_EQ(recorded[0].createWidth, 640);
    EXPECT_EQ(recorded[0].createHeight, 480);

    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);
    const LONG_PTR address = reinterpret_cast<LONG_PTR>(&creationParam);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, address), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), address);

    // Showing sends the client size at once, then asks about the screen saver.
    // The 640 x 480 asked for is the outer size; the frame takes 16 x 39 of it.
    ShowWindow(hwnd, SW_SHOWNORMAL);
    const int size = findRecorded(WM_SIZE, SIZE_RESTORED);
    ASSERT_GE(size, 0);
    EXPECT_EQ(recorded[size].lParam, MAKELPARAM(624, 441));
    EXPECT_GT(findRecorded(WM_SYSCOMMAND, SC_SCREENSAVE), size);

    // Posted messages come back in posting order, WM_QUIT as any other;
    // whatever the X server reports meanwhile may lie between them.
    const UINT posted[] = {WM_USER + 7, WM_QUIT, WM_USER + 1, WM_USER + 3};
    for (UINT message : posted) {
        EXPECT_TRUE(PostMessageA(hwnd, message, message + 100, 0));
    }
    std::vector<UINT> taken;
    pollUntil(
        [&] {
            MSG msg;
            while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
                EXPECT_EQ(msg.hwnd, hwnd);
                if (msg.message == WM_QUIT || msg.message >= WM_USER) {
                    EXPECT_EQ(msg.wParam, msg.message + 100);
                    taken.push_back(msg.message);
                }
            }
            return taken.size() >= 4;
        },
        kWait);
    EXPECT_EQ(taken, std::vector<UINT>(std::begin(posted), std::end(posted)));
    MSG none;
    EXPECT_FALSE(PeekMessageA(&none, hwnd, 0, 0, PM_REMOVE) && none.message >= WM_USER);

    recorded.clear();
    EXPECT_TRUE(DestroyWindow(hwnd));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].message, static_cast<UINT>(WM_DESTROY));
    // The handle is dead now: nothing can be posted to it or read from it.
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);
    EXPECT_FALSE(DestroyWindow(hwnd));
}

// The window's one device context goes with the window, and what was
// selected into it is free again: the font can be deleted afterwards.
TEST_F(DriverWindowTest, DestroyingTheWindowReleasesTheFontSelectedIntoIt) {
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FF_DONTCARE | DEFAULT_PITCH,
                             nullptr);
    ASSERT_NE(font, nullptr);
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(SelectObject(hdc, font), nullptr);
    // Releasing a class device context keeps it, and its font, with the window.
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
    EXPECT_EQ(DeleteObject(font), FALSE);
    EXPECT_EQ(GetDC(hwnd), hdc);

    EXPECT_TRUE(DestroyWindow(hwnd));
    hwnd = nullptr;
    EXPECT_EQ(SelectObject(hdc, nullptr), nullptr);  // the context is gone
    EXPECT_EQ(DeleteObject(font), TRUE);
}

TEST_F(DriverWindowTest, ScreenSaverRequestIsGrantedByDefault) {
    EXPECT_NE(DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_NE(DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
}

// A window that refuses the screen saver keeps it off while it lives, and
// only then: the saver comes back when it is destroyed, and a window that
// grants it leaves it on.
TEST_F(DriverWindowTest, RefusedScreenSaverStaysOffWhileTheWindowLives) {
    ASSERT_TRUE(SDL_IsScreenSaverEnabled());
    ShowWindow(hwnd, SW_SHOWNORMAL);
    ASSERT_GE(findRecorded(WM_SYSCOMMAND, SC_SCREENSAVE), 0) << "the window was not asked";
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(DestroyWindow(hwnd));
    hwnd = nullptr;
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    screenSaverAnswer = 1;
    recorded.clear();
    HWND granting = CreateWindowExA(WS_EX_APPWINDOW, kClassName, "Driver Granting Window",
                                    WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                    nullptr, nullptr);
    ASSERT_NE(granting, nullptr);
    ShowWindow(granting, SW_SHOWNORMAL);
    ASSERT_GE(findRecorded(WM_SYSCOMMAND, SC_SCREENSAVE), 0) << "the window was not asked";
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(DestroyWindow(granting));
}

// Gives the keyboard focus to the root window, as a click on the desktop or
// another program's window takes it away.
bool focusAway() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

// The focus the user moves is news at once, also right after the show: only
// the echo of the driver's own show or hide is not.
TEST_F(DriverWindowTest, FocusMovedRightAfterTheShowChangesTheActivation) {
    showAndFocus();
    ASSERT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_ACTIVATE, WA_ACTIVE) >= 0; }, kWait));
    struct FocusStep {
        const char* what;
        bool away;
        WPARAM activation;
    };
    const FocusStep steps[] = {
        {"to the desktop", true, WA_INACTIVE},
        {"back to the window", false, WA_ACTIVE},
        {"to the desktop again", true, WA_INACTIVE},
    };
    for (const FocusStep& step : steps) {
        SCOPED_TRACE(step.what);
        recorded.clear();
        ASSERT_TRUE(step.away ? focusAway() : platform_test::focusXWindow(xid));
        EXPECT_TRUE(pumpUntil(hwnd, [&] { return findRecorded(WM_ACTIVATE, step.activation) >= 0; },
                              kWait));
        const int told = findRecorded(WM_ACTIVATE, step.activation);
        if (told >= 0) {
            EXPECT_EQ(findRecorded(WM_ACTIVATE, step.activation, told + 1), -1);
        }
    }
}

struct KeyCase {
    const char* keys;   // as xdotool names them
    UINT downMessage;   // WM_KEYDOWN, or WM_SYSKEYDOWN for system keys
    WPARAM virtualKey;
};

const KeyCase kKeyCases[] = {
    {"F1", WM_KEYDOWN, VK_F1},
    {"F12", WM_KEYDOWN, VK_F12},
    {"g", WM_KEYDOWN, 'G'},
    {"G", WM_KEYDOWN, 'G'},
    {"7", WM_KEYDOWN, '7'},
    {"KP_Add", WM_KEYDOWN, VK_ADD},
    {"KP_Subtract", WM_KEYDOWN, VK_SUBTRACT},
    {"KP_Multiply", WM_KEYDOWN, VK_MULTIPLY},
    {"KP_Divide", WM_KEYDOWN, VK_DIVIDE},
    {"KP_8", WM_KEYDOWN, VK_NUMPAD8},
    {"Next", WM_KEYDOWN, VK_NEXT},
    {"Prior", WM_KEYDOWN, VK_PRIOR},
    {"Up", WM_KEYDOWN, VK_UP},
    {"Left", WM_KEYDOWN, VK_LEFT},
    {"Escape", WM_KEYDOWN, VK_ESCAPE},
    {"Return", WM_KEYDOWN, VK_RETURN},
    {"space", WM_KEYDOWN, VK_SPACE},
    {"F10", WM_SYSKEYDOWN, VK_F10},
    {"alt+x", WM_SYSKEYDOWN, 'X'},
    // Alt with Control is AltGr typing a character: no system key.
    {"ctrl+alt+x", WM_KEYDOWN, 'X'},
};

TEST_F(DriverWindowTest, KeysArriveWithTheirVirtualKeyCodes) {
    showAndFocus();
    for (const KeyCase& key : kKeyCases) {
        SCOPED_TRACE(key.keys);
        recorded.clear();
        ASSERT_TRUE(xdotool(std::string("key ") + key.keys));
        int down = -1;
        int up = -1;
        pumpUntil(
            hwnd,
            [&] {
                down = findRecorded(key.downMessage, key.virtualKey);
                if (down < 0) return false;
                up = findRecorded(WM_KEYUP, key.virtualKey, down);
                if (up < 0) up = findRecorded(WM_SYSKEYUP, key.virtualKey, down);
                return up >= 0;
            },
            kWait);
        ASSERT_GE(down, 0);
        ASSERT_GT(up, down);
        EXPECT_EQ(recorded[up].lParam & (LPARAM{1} << 31), LPARAM{1} << 31) << "transition bit";
        if (key.downMessage == WM_KEYDOWN) {
            EXPECT_EQ(findRecorded(WM_SYSKEYDOWN, key.virtualKey), -1);
        } else {
            EXPECT_EQ(findRecorded(WM_KEYDOWN, key.virtualKey), -1);
        }
    }
}

TEST_F(DriverWindowTest, KeysWithoutCodeAreDropped) {
    showAndFocus();
    recorded.clear();
    // The menu key has no code here; F2 behind it shows that both were handled.
    ASSERT_TRUE(xdotool("key Menu F2"));
    ASSERT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_KEYUP, VK_F2) >= 0; }, kWait));
    for (const Recorded& entry : recorded) {
        const bool key = entry.message >= WM_KEYDOWN && entry.message <= WM_SYSKEYUP;
        if (key) {
            EXPECT_EQ(entry.wParam, static_cast<WPARAM>(VK_F2)) << entry.message;
        }
    }
}

struct MouseStep {
    const char* command;  // xdotool arguments; %W is the window's X id
    UINT message;         // what must arrive, WM_NULL: nothing but a move
    WPARAM buttons;
    int x;
    int y;
};

TEST_F(DriverWindowTest, MouseArrivesInClientCoordinatesWithButtonBits) {
    showAndFocus();
    const MouseStep steps[] = {
        {"mousemove --window %W 100 50", WM_MOUSEMOVE, 0, 100, 50},
        {"mousedown 1", WM_LBUTTONDOWN, MK_LBUTTON, 100, 50},
        {"mousemove --window %W 120 60", WM_MOUSEMOVE, MK_LBUTTON, 120, 60},
        {"mouseup 1", WM_LBUTTONUP, 0, 120, 60},
        {"mousedown 3", WM_RBUTTONDOWN, MK_RBUTTON, 120, 60},
        {"mousemove --window %W 300 400", WM_MOUSEMOVE, MK_RBUTTON, 300, 400},
        {"mouseup 3", WM_RBUTTONUP, 0, 300, 400},
        // The far corner of the 624 x 441 client area.
        {"mousemove --window %W 623 440", WM_MOUSEMOVE, 0, 623, 440},
    };
    for (const MouseStep& step : steps) {
        std::string command = step.command;
        const auto at = command.find("%W");
        if (at != std::string::npos) command.replace(at, 2, std::to_string(xid));
        SCOPED_TRACE(command);
        recorded.clear();
        ASSERT_TRUE(xdotool(command));
        int index = -1;
        pumpUntil(
            hwnd,
            [&] {
                for (size_t i = 0; i < recorded.size(); ++i) {
                    if (recorded[i].message == step.message &&
                        recorded[i].lParam == MAKELPARAM(step.x, step.y)) {
                        index = static_cast<int>(i);
                        return true;
                    }
                }
                return false;
            },
            kWait);
        ASSERT_GE(index, 0);
        EXPECT_EQ(recorded[index].wParam, step.buttons);
        EXPECT_EQ(LOWORD(recorded[index].lParam), step.x);
        EXPECT_EQ(HIWORD(recorded[index].lParam), step.y);
    }
}

TEST_F(DriverWindowTest, ButtonReleasedOutsideTheWindowSendsNoButtonUp) {
    showAndFocus();
    ASSERT_TRUE(xdotool("mousemove --window " + std::to_string(xid) + " 200 200"));
    ASSERT_TRUE(xdotool("mousedown 1"));
    ASSERT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_LBUTTONDOWN, MK_LBUTTON) >= 0; }, kWait));
    // Out of the client area, released there, and back in.
    ASSERT_TRUE(xdotool("mousemove 900 700"));
    ASSERT_TRUE(xdotool("mouseup 1"));
    recorded.clear();
    ASSERT_TRUE(xdotool("mousemove --window " + std::to_string(xid) + " 210 220"));
    ASSERT_TRUE(pumpUntil(
        hwnd,
        [] {
            for (const Recorded& entry : recorded) {
                if (entry.message == WM_MOUSEMOVE && entry.lParam == MAKELPARAM(210, 220)) return true;
            }
            return false;
        },
        kWait));
    for (const Recorded& entry : recorded) {
        EXPECT_NE(entry.message, static_cast<UINT>(WM_LBUTTONUP));
        // The move back inside tells that no button is held any more.
        if (entry.message == WM_MOUSEMOVE) {
            EXPECT_EQ(entry.wParam & MK_LBUTTON, 0u) << LOWORD(entry.lParam) << "," << HIWORD(entry.lParam);
        }
    }
    // And the next press inside is a press again.
    recorded.clear();
    ASSERT_TRUE(xdotool("mousedown 1"));
    EXPECT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_LBUTTONDOWN, MK_LBUTTON) >= 0; }, kWait));
    ASSERT_TRUE(xdotool("mouseup 1"));
    EXPECT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_LBUTTONUP, 0) >= 0; }, kWait));
}

TEST_F(DriverWindowTest, TitleBarCloseArrivesAsCloseAndDefaultHandlingDestroys) {
    showAndFocus();
    recorded.clear();
    ASSERT_TRUE(platform_test::sendDeleteWindow(xid));
    ASSERT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_DESTROY, 0) >= 0; }, kWait));
    const int close = findRecorded(WM_CLOSE, 0);
    ASSERT_GE(close, 0);
    EXPECT_LT(close, findRecorded(WM_DESTROY, 0));
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
    EXPECT_TRUE(pollUntil([&] { return !platform_test::xGeometry(xid).found; }, kWait));
}

TEST_F(DriverWindowTest, AltF4AsksTheProcedureToClose) {
    showAndFocus();
    recorded.clear();
    ASSERT_TRUE(xdotool("key alt+F4"));
    ASSERT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_DESTROY, 0) >= 0; }, kWait));
    const int command = findRecorded(WM_SYSCOMMAND, SC_CLOSE);
    ASSERT_GE(command, 0);
    EXPECT_GT(findRecorded(WM_CLOSE, 0), command);
}

TEST_F(DriverWindowTest, GlContextIsDoubleBufferedRgbaWithDepth) {
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);

    struct FormatCase {
        const char* what;
        DWORD flags;
        BYTE pixelType;
        bool fits;
    };
    const FormatCase formats[] = {
        {"window, GL, double buffer, RGBA", PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
         PFD_TYPE_RGBA, true},
        {"no double buffer", PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, false},
        {"no GL", PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, false},
        {"colour index", PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
         PFD_TYPE_COLORINDEX, false},
    };
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    int format = 0;
    for (const FormatCase& c : formats) {
        SCOPED_TRACE(c.what);
        request.dwFlags = c.flags;
        request.iPixelType = c.pixelType;
        const int chosen = ChoosePixelFormat(hdc, &request);
        EXPECT_EQ(chosen != 0, c.fits);
        if (c.fits) format = chosen;
    }
    ASSERT_NE(format, 0);

    // No context before the format is fixed.
    EXPECT_EQ(wglCreateContext(hdc), nullptr);
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    ASSERT_TRUE(SetPixelFormat(hdc, format, &request));
    HGLRC context = wglCreateContext(hdc);
    ASSERT_NE(context, nullptr);
    // Making a context is not making it current.
    EXPECT_FALSE(platform_test::glContextCurrent());
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    EXPECT_TRUE(platform_test::glContextCurrent());
    ShowWindow(hwnd, SW_SHOWNORMAL);

    GLint depthBits = 0, redBits = 0, greenBits = 0, blueBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetIntegerv(GL_GREEN_BITS, &greenBits);
    glGetIntegerv(GL_BLUE_BITS, &blueBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(redBits, 8);
    EXPECT_GE(greenBits, 8);
    EXPECT_GE(blueBits, 8);
    EXPECT_EQ(doubleBuffered, GL_TRUE);

    // The back buffer takes drawing and a swap shows it.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(SwapBuffers(hdc));

    ASSERT_TRUE(wglMakeCurrent(hdc, nullptr));
    EXPECT_FALSE(platform_test::glContextCurrent());
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(context));
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
}

// ------------------------------------------------------------------- frames

// The fixed dialog frame: a caption without a sizing border.
constexpr DWORD kFixedFrameStyle = WS_CAPTION | WS_SYSMENU;

struct AdjustCase {
    const char* what;
    DWORD style;
    RECT client;
    RECT outer;
};

TEST(WindowFrameTest, AdjustWindowRectExGrowsTheClientByTheFrame) {
    const AdjustCase cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, {0, 0, 1024, 768}, {-8, -31, 1032, 776}},
        {"overlapped window off the origin", WS_OVERLAPPEDWINDOW, {100, 50, 740, 530},
         {92, 19, 748, 538}},
        {"fixed dialog frame", kFixedFrameStyle, {0, 0, 1024, 768}, {-3, -26, 1027, 771}},
        {"sizing border without caption", WS_POPUP | WS_THICKFRAME, {0, 0, 1024, 768},
         {-8, -8, 1032, 776}},
        {"popup", WS_POPUP, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE(c.what);
        RECT rect = c.client;
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, FALSE, WS_EX_APPWINDOW));
        EXPECT_EQ(rect.left, c.outer.left);
        EXPECT_EQ(rect.top, c.outer.top);
        EXPECT_EQ(rect.right, c.outer.right);
        EXPECT_EQ(rect.bottom, c.outer.bottom);
    }
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
}

struct FrameCase {
    const char* what;
    DWORD style;
    RECT outer;  // as CreateWindowExA takes it: x, y and x + width, y + height
    int clientX;
    int clientY;
    int clientWidth;
    int clientHeight;
    bool sizedAtCreation;  // the first WM_SIZE comes inside CreateWindowExA
};

// The client area lies inside the outer rectangle, and a popup learns its size
// at creation while an overlapped window learns it from ShowWindow.
TEST(WindowFrameTest, ClientAreaLiesInsideTheOuterRectangle) {
    const FrameCase cases[] = {
        // On the 1024 x 768 screen this runs on, limited as Windows limits
        // a window to the screen, a sizing frame and 2 px more on each side.
        {"overlapped window adjusted for 1024 x 768", WS_OVERLAPPEDWINDOW, {0, 0, 1040, 807}, 8, 31,
         1024, 749, false},
        {"overlapped window of outer size 1024 x 768", WS_OVERLAPPEDWINDOW, {0, 0, 1024, 768}, 8, 31,
         1008, 729, false},
        {"fixed dialog frame", kFixedFrameStyle, {10, 20, 410, 320}, 13, 46, 394, 271, false},
        {"popup", WS_POPUP, {40, 30, 340, 230}, 40, 30, 300, 200, true},
    };
    ASSERT_TRUE(registerTestClass());
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.clear();
        const char* title = "Driver Frame Window";
        HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, title, c.style, c.outer.left,
                                    c.outer.top, c.outer.right - c.outer.left,
                                    c.outer.bottom - c.outer.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        const LPARAM clientSize = MAKELPARAM(c.clientWidth, c.clientHeight);
        // WM_CREATE carries the outer size, as it was asked for.
        ASSERT_GE(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].message, static_cast<UINT>(WM_CREATE));
        EXPECT_EQ(recorded[0].createWidth, c.outer.right - c.outer.left);
        EXPECT_EQ(recorded[0].createHeight, c.outer.bottom - c.outer.top);
        if (c.sizedAtCreation) {
            ASSERT_EQ(recorded.size(), 2u);
            EXPECT_EQ(recorded[1].message, static_cast<UINT>(WM_SIZE));
            EXPECT_EQ(recorded[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
            EXPECT_EQ(recorded[1].lParam, clientSize);
        } else {
            EXPECT_EQ(recorded.size(), 1u);
        }

        const size_t beforeShow = recorded.size();
        ShowWindow(hwnd, SW_SHOWNORMAL);
        const int shownSize = findRecorded(WM_SIZE, SIZE_RESTORED, beforeShow);
        if (c.sizedAtCreation) {
            EXPECT_EQ(shownSize, -1) << "ShowWindow sent a second WM_SIZE";
        } else {
            ASSERT_GE(shownSize, 0);
            EXPECT_EQ(recorded[shownSize].lParam, clientSize);
            EXPECT_EQ(findRecorded(WM_SIZE, SIZE_RESTORED, shownSize + 1), -1);
        }

        const unsigned long xid = findXWindow(title, kWait);
        ASSERT_NE(xid, 0u);
        const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
        ASSERT_TRUE(geometry.found);
        EXPECT_EQ(geometry.x, c.clientX);
        EXPECT_EQ(geometry.y, c.clientY);
        EXPECT_EQ(geometry.width, c.clientWidth);
        EXPECT_EQ(geometry.height, c.clientHeight);

        // Hidden and shown again, the window has not changed size and says nothing.
        ShowWindow(hwnd, SW_HIDE);
        const size_t beforeReshow = recorded.size();
        ShowWindow(hwnd, SW_SHOWNORMAL);
        EXPECT_EQ(findRecorded(WM_SIZE, SIZE_RESTORED, beforeReshow), -1);

        EXPECT_TRUE(DestroyWindow(hwnd));
        EXPECT_TRUE(pollUntil([&] { return !platform_test::xGeometry(xid).found; }, kWait));
    }
    EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
}

// ------------------------------------------------------------- display modes

DEVMODEA modeRecord(int width, int height, int bitsPerPixel) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return mode;
}

// Only a mode the display offers is accepted, and only the fields dmFields
// names are read: the others keep the desktop's values, whatever the record
// holds there.
TEST(DisplayModeTest, OnlyAModeTheDisplayOffersIsAccepted) {
    int screenWidth = 0;
    int screenHeight = 0;
    platform_test::screenSize(screenWidth, screenHeight);
    ASSERT_GT(screenWidth, 0);
    // The screen's own mode is the only one a virtual X server offers.
    constexpr DWORD kSize = DM_PELSWIDTH | DM_PELSHEIGHT;
    constexpr DWORD kAll = kSize | DM_BITSPERPEL;
    struct ModeCase {
        const char* what;
        DWORD fields;
        int width;
        int height;
        int bitsPerPixel;
        DWORD frequency;
        bool accepted;
    };
    const ModeCase cases[] = {
        {"the screen's size at 32 bits", kAll, screenWidth, screenHeight, 32, 0, true},
        {"the screen's size at 16 bits", kAll, screenWidth, screenHeight, 16, 0, false},
        {"one pixel wider", kAll, screenWidth + 1, screenHeight, 32, 0, false},
        {"800 x 600", kAll, 800, 600, 32, 0, false},
        {"1024 x 768", kAll, 1024, 768, 32, 0, screenWidth == 1024 && screenHeight == 768},
        {"the width alone", DM_PELSWIDTH, screenWidth, 600, 16, 1, true},
        {"the height alone", DM_PELSHEIGHT, 800, screenHeight, 16, 1, true},
        {"another width alone", DM_PELSWIDTH, 800, screenHeight, 32, 0, false},
        {"another height alone", DM_PELSHEIGHT, screenWidth, 600, 32, 0, false},
        {"the size without the depth", kSize, screenWidth, screenHeight, 16, 1, true},
        {"no field at all", 0, 800, 600, 16, 1, true},
        {"a rate no display has", kSize | DM_DISPLAYFREQUENCY, screenWidth, screenHeight, 32, 1,
         false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEA mode = modeRecord(c.width, c.height, c.bitsPerPixel);
        mode.dmFields = c.fields;
        mode.dmDisplayFrequency = c.frequency;
        const LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
        EXPECT_EQ(result == DISP_CHANGE_SUCCESSFUL, c.accepted) << result;
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    }
}

TEST(DisplayModeTest, PopupAfterTheSwitchCoversTheScreen) {
    int screenWidth = 0;
    int screenHeight = 0;
    platform_test::screenSize(screenWidth, screenHeight);
    recorded.clear();
    ASSERT_TRUE(registerTestClass());
    DEVMODEA mode = modeRecord(screenWidth, screenHeight, 32);
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    const char* title = "Driver Fullscreen Window";
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_TOPMOST, kClassName, title, WS_POPUP, 0, 0,
                                screenWidth, screenHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Its size comes with its creation, and showing it sends no other.
    const int size = findRecorded(WM_SIZE, SIZE_RESTORED);
    ASSERT_GE(size, 0);
    EXPECT_EQ(recorded[size].lParam, MAKELPARAM(screenWidth, screenHeight));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_EQ(findRecorded(WM_SIZE, SIZE_RESTORED, size + 1), -1);

    const unsigned long xid = findXWindow(title, kWait);
    ASSERT_NE(xid, 0u);
    platform_test::XGeometry geometry = {};
    EXPECT_TRUE(pollUntil(
        [&] {
            geometry = platform_test::xGeometry(xid);
            return geometry.found && geometry.width == screenWidth && geometry.height == screenHeight;
        },
        kWait));
    EXPECT_EQ(geometry.x, 0);
    EXPECT_EQ(geometry.y, 0);

    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
}

// ------------------------------------------------------------- message boxes

struct BoxCase {
    const char* caption;
    UINT type;
    const char* key;
    int answer;
};

TEST(MessageBoxOnDisplayTest, EnterAndEscapeAnswerTheBox) {
    const BoxCase cases[] = {
        {"Driver Box Yes", MB_YESNO | MB_ICONQUESTION, "Return", IDYES},
        {"Driver Box No", MB_YESNO | MB_ICONQUESTION, "Escape", IDNO},
        {"Driver Box Ok", MB_OK | MB_ICONEXCLAMATION, "Return", IDOK},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.caption);
        std::atomic<bool> answered{false};
        std::thread user([&] {
            const unsigned long box = findXWindow(c.caption, kWait);
            if (box == 0) return;
            // Keys sent before the box listens are lost: press until it answers.
            const bool done = pollUntil(
                [&] {
                    platform_test::focusXWindow(box);
                    xdotool(std::string("key ") + c.key);
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    return answered.load();
                },
                kWait);
            // A box that never answers is closed by force so that the test ends.
            if (!done) xdotool("windowkill " + std::to_string(box));
        });
        const int answer = MessageBoxA(nullptr, "Answer me.", c.caption, c.type);
        answered = true;
        user.join();
        EXPECT_EQ(answer, c.answer);
    }
}

constexpr UINT kYesNoCancel = 0x00000003;
constexpr UINT kDefaultButton3 = 0x00000200;
constexpr UINT kDefaultButton4 = 0x00000300;

// Run with no display at all (see the test list).
TEST(MessageBoxWithoutDisplayTest, WritesToStandardErrorAndGivesTheDefaultAnswer) {
    if (std::getenv("DISPLAY") != nullptr) GTEST_SKIP() << "needs DISPLAY unset";
    const BoxCase cases[] = {
        {"Start FullScreen?", MB_YESNO | MB_ICONQUESTION, nullptr, IDYES},
        {"Second Button", MB_YESNO | MB_DEFBUTTON2, nullptr, IDNO},
        {"Error", MB_OK | MB_ICONEXCLAMATION, nullptr, IDOK},
        // A default button past the last is the first, as on Windows.
        {"Third Of Two", MB_YESNO | kDefaultButton3, nullptr, IDYES},
        {"Second Of One", MB_OK | MB_DEFBUTTON2, nullptr, IDOK},
        {"Fourth Of Three", kYesNoCancel | kDefaultButton4, nullptr, IDYES},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.caption);
        char path[] = "/tmp/orvanth-box-XXXXXX";
        const int file = mkstemp(path);
        ASSERT_GE(file, 0);
        std::fflush(stderr);
        const int savedStderr = dup(2);
        dup2(file, 2);
        const int answer = MessageBoxA(nullptr, "Line one\nline two", c.caption, c.type);
        std::fflush(stderr);
        dup2(savedStderr, 2);
        close(savedStderr);
        std::string written;
        char buffer[256];
        lseek(file, 0, SEEK_SET);
        ssize_t n;
        while ((n = read(file, buffer, sizeof buffer)) > 0) written.append(buffer, static_cast<size_t>(n));
        close(file);
        unlink(path);
        EXPECT_EQ(answer, c.answer);
        // Nothing but the box's words: no complaint of a box that could not be shown.
        EXPECT_EQ(written, std::string(c.caption) + ": Line one\nline two\n");
    }
}

}  // namespace
