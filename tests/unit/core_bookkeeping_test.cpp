// The core's bookkeeping as the fake reports it: what a program that gets and
// releases device contexts is left holding, and the rules of classes, window
// data, queues and the display mode as a caller of the Win32 calls meets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/fake/fake_platform.h"

namespace {

LRESULT CALLBACK passOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class CoreBookkeeping : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = passOn;
        wc.lpszClassName = "Bookkeeping";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        first = window();
        second = window();
        ASSERT_NE(second, nullptr);
    }
    void TearDown() override { fake::reset(); }

    static HWND window() {
        return CreateWindowExA(0, "Bookkeeping", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    }

    HWND first = nullptr;
    HWND second = nullptr;
};

// A context is released only by the window it belongs to, once for each get.
TEST_F(CoreBookkeeping, DeviceContextsAreReleasedByTheirWindowOncePerUse) {
    HDC dc = GetDC(first);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(fake::liveDeviceContexts(), 1);
    struct Step {
        const char* label;
        bool byFirst;
        int result;
        int live;
    };
    const Step steps[] = {
        {"by another window", false, 0, 1},
        {"by its own", true, 1, 0},
        {"once more than it was got", true, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        EXPECT_EQ(ReleaseDC(step.byFirst ? first : second, dc), step.result);
        EXPECT_EQ(fake::liveDeviceContexts(), step.live);
    }
    EXPECT_EQ(GetDC(first), dc) << "a window keeps its one context";
    EXPECT_NE(GetDC(second), dc);
    EXPECT_EQ(fake::liveDeviceContexts(), 2);
}

// Deleting the context that is current leaves none current, as on Windows;
// a context made after it is not taken for it.
TEST_F(CoreBookkeeping, DeletingTheCurrentContextLeavesNoneCurrent) {
    HDC dc = GetDC(first);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &format), &format));
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(fake::currentContext(), context);
    EXPECT_EQ(fake::liveGlContexts(), 1);
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(fake::currentContext(), nullptr);
    EXPECT_EQ(fake::liveGlContexts(), 0);
    EXPECT_EQ(fake::liveDeviceContexts(), 1) << "the device context stays";
    EXPECT_FALSE(SwapBuffers(dc)) << "no context is current to swap";
    HGLRC next = wglCreateContext(dc);
    EXPECT_NE(next, context);
    EXPECT_EQ(fake::currentContext(), nullptr);
}

// A reset forgets every window, and the handles go on counting: a handle
// kept from before is never one of the windows made after.
TEST_F(CoreBookkeeping, HandlesKeptOverAResetNameNothingNew) {
    fake::reset();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = passOn;
    wc.lpszClassName = "Bookkeeping";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    EXPECT_FALSE(fake::windowExists(first));
    EXPECT_FALSE(fake::windowExists(second));
    HWND after = window();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, first);
    EXPECT_NE(after, second);
    EXPECT_FALSE(fake::windowExists(first));
}

// What the program takes from a window's queue, oldest first, leaving it empty.
std::vector<MSG> takeAll(HWND hwnd) {
    std::vector<MSG> taken;
    MSG msg = {};
    while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) taken.push_back(msg);
    return taken;
}

std::vector<UINT> messagesOf(const std::vector<MSG>& taken) {
    std::vector<UINT> messages;
    for (const MSG& msg : taken) messages.push_back(msg.message);
    return messages;
}

// A window made visible is shown at once: framed, its procedure hears of its
// activation and its size before CreateWindowExA returns, as a shown window
// does, and hiding it finds it shown.
TEST_F(CoreBookkeeping, AWindowMadeVisibleIsShown) {
    fake::clearCalls();
    HWND framed = CreateWindowExA(0, "Bookkeeping", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(framed, nullptr);
    std::vector<std::intptr_t> heard;
    for (const fake::Call& call : fake::callsNamed("DefWindowProcA")) {
        if (call.args[1] == WM_ACTIVATE || call.args[1] == WM_SIZE) heard.push_back(call.args[1]);
    }
    EXPECT_EQ(heard, (std::vector<std::intptr_t>{WM_ACTIVATE, WM_SIZE}));
    EXPECT_NE(ShowWindow(framed, SW_HIDE), FALSE) << "it was shown";
}

// Moves merged while the program has not looked leave one move: the latest
// position with the buttons held at it, whichever way the buttons changed.
TEST_F(CoreBookkeeping, AMergedMoveCarriesTheLatestButtons) {
    struct Case {
        const char* label;
        unsigned heldFirst;
        unsigned heldLatest;
        WPARAM bits;
    };
    const Case cases[] = {
        {"pressed between", 0, win32_core::kLeftButton, MK_LBUTTON},
        {"released between", win32_core::kLeftButton, 0, 0},
        {"another held", win32_core::kLeftButton, win32_core::kRightButton, MK_RBUTTON},
    };
    win32_core::WindowRecord* record = win32_core::windowFromHandle(first);
    ASSERT_NE(record, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        takeAll(first);
        win32_core::buttonsHeldInput(c.heldFirst);
        win32_core::pointerInput(record, 3, 4, {});
        win32_core::buttonsHeldInput(c.heldLatest);
        win32_core::pointerInput(record, 7, 8, {});
        const std::vector<MSG> taken = takeAll(first);
        ASSERT_EQ(messagesOf(taken), std::vector<UINT>{WM_MOUSEMOVE});
        EXPECT_EQ(taken[0].wParam, c.bits);
        EXPECT_EQ(taken[0].lParam, MAKELPARAM(7, 8));
    }
}

// A button pressed or let go outside the client area sends nothing there,
// but the moves over it carry what is held.
TEST_F(CoreBookkeeping, ButtonsOutsideTheClientAreaStillCountAsHeld) {
    win32_core::WindowRecord* record = win32_core::windowFromHandle(first);
    ASSERT_NE(record, nullptr);
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "pressed outside" : "let go outside");
        takeAll(first);
        win32_core::buttonInput(record, win32_core::kLeftButton, down, false, 50, 50, {});
        win32_core::pointerInput(record, 3, 4, {});
        const std::vector<MSG> taken = takeAll(first);
        ASSERT_EQ(messagesOf(taken), std::vector<UINT>{WM_MOUSEMOVE});
        EXPECT_EQ(taken[0].wParam, down ? static_cast<WPARAM>(MK_LBUTTON) : 0u);
    }
}

// The newest window is the one made last of those still there.
TEST_F(CoreBookkeeping, TheNewestWindowIsTheLastMade) {
    EXPECT_EQ(win32_core::newestWindow(), win32_core::windowFromHandle(second));
    HWND third = window();
    EXPECT_EQ(win32_core::newestWindow(), win32_core::windowFromHandle(third));
    DestroyWindow(third);
    EXPECT_EQ(win32_core::newestWindow(), win32_core::windowFromHandle(second));
}

LRESULT CALLBACK answering(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return static_cast<LRESULT>(wParam) * 2 + 1;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The program reads what its window procedure answered from DispatchMessageA.
TEST_F(CoreBookkeeping, DispatchReturnsTheProcedureAnswer) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = answering;
    wc.lpszClassName = "Answering";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "Answering", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    takeAll(hwnd);
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 20, 0));
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&msg), 41);
}

// An unregistered class is gone by its atom as by its name.
TEST_F(CoreBookkeeping, AnUnregisteredClassIsNotFoundByItsAtom) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = passOn;
    wc.lpszClassName = "Passing";
    const ATOM atom = RegisterClassExA(&wc);
    ASSERT_NE(atom, 0);
    const LPCSTR byAtom = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(atom));
    HWND made = CreateWindowExA(0, byAtom, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(made, nullptr) << "the atom names the class while it is registered";
    ASSERT_TRUE(DestroyWindow(made));
    ASSERT_TRUE(UnregisterClassA("Passing", nullptr));
    EXPECT_EQ(CreateWindowExA(0, byAtom, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    EXPECT_FALSE(UnregisterClassA(byAtom, nullptr));
}

// Only the user data is kept: every other index answers 0 and leaves it be,
// in the pointer-sized forms and the 32-bit ones.
TEST_F(CoreBookkeeping, OtherWindowDataIndicesLeaveTheUserDataBe) {
    const int otherIndices[] = {-4 /* GWLP_WNDPROC */, -16 /* GWL_STYLE */, -20 /* GWL_EXSTYLE */,
                                0 /* the first extra bytes */};
    ASSERT_EQ(SetWindowLongPtrA(first, GWLP_USERDATA, 1234), 0);
    for (int index : otherIndices) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SetWindowLongPtrA(first, index, 99), 0);
        EXPECT_EQ(SetWindowLongA(first, index, 98), 0);
        EXPECT_EQ(GetWindowLongPtrA(first, index), 0);
        EXPECT_EQ(GetWindowLongA(first, index), 0);
        EXPECT_EQ(GetWindowLongPtrA(first, GWLP_USERDATA), 1234);
    }
}

// A full queue refuses every post, not only the first one after it filled,
// says so once per filling, and takes posts again once the program took one.
TEST_F(CoreBookkeeping, AFullQueueRefusesEveryPost) {
    takeAll(first);
    int accepted = 0;
    while (PostMessageA(first, WM_USER, 0, 0) && accepted <= 2000) ++accepted;
    ASSERT_GT(accepted, 0);
    ASSERT_LE(accepted, 2000) << "the queue never filled";
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(PostMessageA(first, WM_USER, 0, 0));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "") << "the filling was said with the first refusal";
    EXPECT_EQ(fake::queuedMessageCount(first), static_cast<std::size_t>(accepted));
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, first, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostMessageA(first, WM_USER, 0, 0));
}

// Dropping the mode leaves no window fullscreen: the popup made in it keeps
// its size but is no longer taken for the mode's, and a popup made after it
// gets the size it asked for.
TEST_F(CoreBookkeeping, DroppingTheModeLeavesNoWindowFullscreen) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    HWND inMode = window();
    ASSERT_NE(inMode, nullptr);
    ASSERT_TRUE(win32_core::windowFromHandle(inMode)->fullscreen);
    ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(win32_core::displaySwitched(nullptr, nullptr));
    EXPECT_FALSE(win32_core::windowFromHandle(inMode)->fullscreen);
    HWND after = window();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(win32_core::windowFromHandle(after)->fullscreen);
    EXPECT_EQ(win32_core::windowFromHandle(after)->clientWidth, 10);
}

}  // namespace
