// The SDL driver's input as the rest of the desktop and the program meet it:
// the pointer handed back after a drag, each button and modifier in its
// message, swaps on the refresh, a focus change that is over before it is
// read, and the keypad on a layout that remaps it.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/platform_test_support.h"

// After GoogleTest, whose names Xlib's macros would take.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using platform_test::pumpUntil;
using platform_test::xdotool;

constexpr const char* kClassName = "DesktopInputTest";
constexpr const char* kTitle = "Desktop Input Window";
constexpr int kWait = 5000;

struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Recorded> recorded;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    recorded.push_back(Recorded{message, wParam, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int findRecorded(UINT message, WPARAM wParam) {
    for (size_t i = 0; i < recorded.size(); ++i) {
        if (recorded[i].message == message && recorded[i].wParam == wParam) return static_cast<int>(i);
    }
    return -1;
}

constexpr int kNothingAsked = -100;
int askedSwapInterval = kNothingAsked;

}  // namespace

// The driver's calls reach this before SDL's own (the driver is linked into
// this program), which the call is passed on to.
extern "C" int SDL_GL_SetSwapInterval(int interval) {
    askedSwapInterval = interval;
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_GL_SetSwapInterval"));
    return real != nullptr ? real(interval) : -1;
}

namespace {

int countRecorded(UINT message) {
    int count = 0;
    for (const Recorded& entry : recorded) count += entry.message == message ? 1 : 0;
    return count;
}

// A client of the test's own on the same server, as another program on the
// desktop is.
class OtherClient {
public:
    OtherClient() : display(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (display != nullptr) XCloseDisplay(display);
    }

    // Whether this client can take the pointer now, as any program's drag,
    // menu or window manager's move does; let go again at once.
    bool canGrabPointer() {
        const int result = XGrabPointer(display, DefaultRootWindow(display), False,
                                        ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        if (result == GrabSuccess) XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        return result == GrabSuccess;
    }

    // Gives the keyboard focus to the window and at once takes it away to
    // the root, both before the program reads a thing of it.
    void focusAndAwayAtOnce(unsigned long window) {
        XSetInputFocus(display, static_cast<Window>(window), RevertToPointerRoot, CurrentTime);
        XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }

    // Presses and lets go the key of an X key code, whatever the layout
    // makes of it, as the keyboard does.
    void pressKeyCode(unsigned int keycode) {
        XTestFakeKeyEvent(display, keycode, True, CurrentTime);
        XTestFakeKeyEvent(display, keycode, False, CurrentTime);
        XSync(display, False);
    }

    // Locks NumLock on or off; what it was.
    bool lockNumLock(bool on) {
        const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
        XkbStateRec state = {};
        XkbGetState(display, XkbUseCoreKbd, &state);
        XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0);
        XSync(display, False);
        return (state.locked_mods & mask) != 0;
    }

    void focusAway() {
        XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }

    Display* display;
};

class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        recorded.clear();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 640,
                               480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_NE(other.display, nullptr);
    }

    void TearDown() override {
        // A test stopped halfway must not leave a button or key held on the server.
        xdotool("mouseup 1 mouseup 2 mouseup 3 keyup ctrl keyup shift");
        DestroyWindow(hwnd);
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    void showAndFocus() {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        xid = platform_test::findXWindow(kTitle, kWait);
        ASSERT_NE(xid, 0u);
        ASSERT_TRUE(platform_test::focusXWindow(xid));
        ASSERT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_ACTIVATE, WA_ACTIVE) >= 0; }, kWait));
    }

    // xdotool's arguments with %W standing for the window's X id.
    bool act(std::string command) const {
        for (auto at = command.find("%W"); at != std::string::npos; at = command.find("%W")) {
            command.replace(at, 2, std::to_string(xid));
        }
        return xdotool(command);
    }

    HWND hwnd = nullptr;
    unsigned long xid = 0;
    OtherClient other;
};

struct DragCase {
    const char* what;
    const char* drag;     // xdotool arguments, the pointer in the client area first
    UINT lastMessage;     // what the program hears last of it, WM_NULL: nothing
};

// The window holds the pointer through a drag that starts in it, and only
// then: once the last button is up, anywhere, another program can take the
// pointer again (a desktop whose pointer stays taken answers no click).
TEST_F(DesktopInput, PointerIsFreeForOtherProgramsOnceADragEnds) {
    showAndFocus();
    const DragCase cases[] = {
        {"left", "mousedown 1 mousemove --window %W 300 200 mouseup 1", WM_LBUTTONUP},
        {"middle", "mousedown 2 mousemove --window %W 300 200 mouseup 2", WM_MBUTTONUP},
        {"right", "mousedown 3 mousemove --window %W 300 200 mouseup 3", WM_RBUTTONUP},
        {"left, then right with it, let go in that order",
         "mousedown 1 mousedown 3 mousemove --window %W 300 200 mouseup 1 mouseup 3", WM_RBUTTONUP},
        {"let go outside the window", "mousedown 1 mousemove 900 700 mouseup 1", WM_NULL},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(act("mousemove --window %W 100 100"));
        recorded.clear();
        ASSERT_TRUE(act(c.drag));
        if (c.lastMessage != WM_NULL) {
            ASSERT_TRUE(pumpUntil(hwnd, [&] { return countRecorded(c.lastMessage) > 0; }, kWait));
        }
        // The driver lets go as it reads the release: until then the grab
        // may stand.
        EXPECT_TRUE(pumpUntil(hwnd, [&] { return other.canGrabPointer(); }, kWait))
            << "the pointer is still the program's";
    }
}

struct ButtonStep {
    const char* command;  // xdotool arguments; %W is the window's X id
    UINT message;
    WPARAM buttons;       // the MK_ bits the message carries
};

// Each button has its own message, and every message tells the buttons and
// the Shift and Control keys held, as the program reads them for its
// Control-drags.
TEST_F(DesktopInput, ButtonsAndModifiersArriveInTheirMessages) {
    showAndFocus();
    const ButtonStep steps[] = {
        {"mousemove --window %W 100 50", WM_MOUSEMOVE, 0},
        {"mousedown 2", WM_MBUTTONDOWN, MK_MBUTTON},
        {"mousemove --window %W 110 60", WM_MOUSEMOVE, MK_MBUTTON},
        {"mouseup 2", WM_MBUTTONUP, 0},
        {"keydown ctrl mousemove --window %W 120 70", WM_MOUSEMOVE, MK_CONTROL},
        {"mousedown 1", WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL},
        {"mousemove --window %W 130 80", WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL},
        {"mouseup 1", WM_LBUTTONUP, MK_CONTROL},
        {"mousedown 3", WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL},
        {"mouseup 3", WM_RBUTTONUP, MK_CONTROL},
        {"mousedown 2", WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL},
        {"mouseup 2", WM_MBUTTONUP, MK_CONTROL},
        {"keyup ctrl keydown shift mousemove --window %W 140 90", WM_MOUSEMOVE, MK_SHIFT},
        {"mousedown 1", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
        {"mouseup 1 keyup shift", WM_LBUTTONUP, MK_SHIFT},
    };
    for (const ButtonStep& step : steps) {
        SCOPED_TRACE(step.command);
        recorded.clear();
        ASSERT_TRUE(act(step.command));
        ASSERT_TRUE(pumpUntil(hwnd, [&] { return countRecorded(step.message) > 0; }, kWait));
        for (const Recorded& entry : recorded) {
            if (entry.message == step.message) {
                EXPECT_EQ(entry.wParam, step.buttons) << "message " << std::hex << entry.message;
            }
            // No button stands in for another.
            const bool button = entry.message >= WM_LBUTTONDOWN && entry.message <= WM_MBUTTONUP;
            if (button) {
                EXPECT_EQ(entry.message, step.message);
            }
        }
    }
}

// The program draws as fast as swaps return: a context made current asks
// for swaps on the display's refresh, so that it does not spin where the
// display has one. Xvfb's GL has no swap control (SDL_GL_GetSwapInterval
// answers 0 whatever is asked), so the request is seen on its way to SDL.
TEST_F(DesktopInput, ContextMadeCurrentAsksForSwapsOnTheRefresh) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    const int format = ChoosePixelFormat(hdc, &request);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(hdc, format, &request));
    HGLRC context = wglCreateContext(hdc);
    ASSERT_NE(context, nullptr);
    for (const char* round : {"first time", "again"}) {
        SCOPED_TRACE(round);
        askedSwapInterval = kNothingAsked;
        ASSERT_TRUE(wglMakeCurrent(hdc, context));
        EXPECT_EQ(askedSwapInterval, 1);
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    }
    EXPECT_TRUE(wglDeleteContext(context));
}

// A focus change that is over by the time the program reads it is no news:
// the window given the focus and at once left again (a window manager
// passing the focus along, a click through) stays inactive.
TEST_F(DesktopInput, FocusGoneAgainBeforeItIsReadActivatesNothing) {
    showAndFocus();
    other.focusAway();
    ASSERT_TRUE(pumpUntil(hwnd, [] { return findRecorded(WM_ACTIVATE, WA_INACTIVE) >= 0; }, kWait));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        recorded.clear();
        other.focusAndAwayAtOnce(xid);
        // A move the server sends after them: SDL has read them all once
        // it arrives.
        ASSERT_TRUE(act("mousemove --window %W 50 " + std::to_string(50 + 10 * round)));
        ASSERT_TRUE(pumpUntil(hwnd, [] { return countRecorded(WM_MOUSEMOVE) > 0; }, kWait));
        EXPECT_EQ(findRecorded(WM_ACTIVATE, WA_ACTIVE), -1);
        EXPECT_EQ(findRecorded(WM_ACTIVATE, WA_CLICKACTIVE), -1);
    }
}

// The keys of the keypad as a layout that remaps them, with xmodmap, for
// the time of a test: the lines of `xmodmap -pke` it changes are put back.
class RemappedKeys {
public:
    explicit RemappedKeys(const std::vector<std::string>& lines) {
        std::istringstream table(platform_test::runCommand("xmodmap -pke"));
        std::string line;
        while (std::getline(table, line)) {
            for (const std::string& change : lines) {
                if (keycodeOf(line) == keycodeOf(change)) saved.push_back(line);
            }
        }
        for (const std::string& change : lines) xmodmap(change);
    }
    ~RemappedKeys() {
        for (const std::string& line : saved) xmodmap(line);
    }

private:
    static int keycodeOf(const std::string& line) {
        int keycode = -1;
        std::sscanf(line.c_str(), "keycode %d", &keycode);
        return keycode;
    }
    static void xmodmap(const std::string& line) {
        platform_test::runCommand("xmodmap -e '" + line + "'");
    }
    std::vector<std::string> saved;
};

struct KeypadCase {
    const char* what;
    unsigned int keycode;  // the keypad key's X key code
    bool numLock;
    WPARAM virtualKey;
};

// The keypad's keys keep their codes whatever the layout puts on them, as
// on Windows: a layout that gives them letters or digits (a hexadecimal
// pad, a calculator's) does not make them the letter or digit keys.
TEST_F(DesktopInput, KeypadKeepsItsCodesOnALayoutThatRemapsIt) {
    // X's key codes of the keypad's 8, 1, 5 and point.
    const RemappedKeys layout({"keycode 80 = b B", "keycode 87 = 1 exclam", "keycode 84 = e E",
                               "keycode 91 = 0 parenright"});
    const KeypadCase cases[] = {
        {"8 as a letter", 80, true, VK_NUMPAD8},
        {"1 as a digit", 87, true, VK_NUMPAD1},
        {"5 as a letter", 84, true, VK_NUMPAD5},
        {"point as a digit", 91, true, VK_DECIMAL},
        {"8 as a letter, NumLock off", 80, false, VK_UP},
        {"1 as a digit, NumLock off", 87, false, VK_END},
        {"point as a digit, NumLock off", 91, false, VK_DELETE},
    };
    showAndFocus();
    const bool numLockWas = other.lockNumLock(true);
    for (const KeypadCase& c : cases) {
        SCOPED_TRACE(c.what);
        other.lockNumLock(c.numLock);
        recorded.clear();
        other.pressKeyCode(c.keycode);
        ASSERT_TRUE(pumpUntil(hwnd, [] { return countRecorded(WM_KEYUP) > 0; }, kWait));
        for (const Recorded& entry : recorded) {
            if (entry.message == WM_KEYDOWN || entry.message == WM_KEYUP) {
                EXPECT_EQ(entry.wParam, c.virtualKey) << "message " << std::hex << entry.message;
            }
        }
    }
    other.lockNumLock(numLockWas);
}

// A key the layout gives a digit is that digit's key, wherever it lies (the
// digit row itself stays the digits' on every layout, as on Windows).
TEST_F(DesktopInput, AKeyTheLayoutGivesADigitIsThatDigitsKey) {
    // X's key code of the US layout's Q.
    const RemappedKeys layout({"keycode 24 = 5 percent"});
    showAndFocus();
    recorded.clear();
    other.pressKeyCode(24);
    ASSERT_TRUE(pumpUntil(hwnd, [] { return countRecorded(WM_KEYUP) > 0; }, kWait));
    EXPECT_NE(findRecorded(WM_KEYDOWN, '5'), -1);
    EXPECT_NE(findRecorded(WM_KEYUP, '5'), -1);
    EXPECT_EQ(findRecorded(WM_KEYDOWN, 'Q'), -1);
}

}  // namespace
