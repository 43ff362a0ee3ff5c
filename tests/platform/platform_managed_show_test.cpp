// Showing under a window manager as the user sees it: a window hidden and
// shown again at once, also one hidden while minimised, comes back on the
// screen; a window the manager maximises at its first show is told it is
// maximised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/desktop_x_support.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform_test::pumpUntil;

constexpr const char* kClassName = "ManagedShowTest";
constexpr int kWait = 5000;

struct SizeMessage {
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<SizeMessage> sizes;
int closesAsked = 0;

// The title bar's close is taken as a marker, not obeyed.
LRESULT CALLBACK sizeRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) sizes.push_back(SizeMessage{wParam, lParam});
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        ++closesAsked;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// WM_STATE as the manager keeps it: 1 normal, 3 iconic, 0 withdrawn or none.
long iccState(unsigned long window) {
    const std::vector<long> state = desktop_test::cardinals(window, "WM_STATE", 0);
    return state.empty() ? 0 : state[0];
}

class ManagedShow : public ::testing::Test {
protected:
    void SetUp() override {
        sizes.clear();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = sizeRecordingProc;
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }

    void TearDown() override {
        if (hwnd != nullptr) DestroyWindow(hwnd);
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    // Creates the window with the outer size asked and shows it.
    void open(const char* title, int width, int height) {
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, title, WS_OVERLAPPEDWINDOW, 0, 0,
                               width, height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        xid = platform_test::findXWindow(title, kWait);
        ASSERT_NE(xid, 0u);
    }

    // Maximised both ways in the manager's _NET_WM_STATE.
    bool maximisedOnTheServer() const {
        const std::string state =
            platform_test::runCommand("xprop -id " + std::to_string(xid) + " _NET_WM_STATE");
        return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
               state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    }

    bool onScreen() {
        return pumpUntil(
            hwnd, [&] { return platform_test::xGeometry(xid).viewable && iccState(xid) == 1; },
            kWait);
    }

    HWND hwnd = nullptr;
    unsigned long xid = 0;
};

struct ShowAgainCase {
    const char* what;
    bool minimisedFirst;
};

TEST_F(ManagedShow, WindowShownAgainRightAfterHidingComesBack) {
    const ShowAgainCase cases[] = {
        {"hidden and shown at once", false},
        {"minimised, hidden and shown", true},
    };
    for (const ShowAgainCase& c : cases) {
        SCOPED_TRACE(c.what);
        open("Managed Show Again", 400, 300);
        ASSERT_TRUE(onScreen());
        if (c.minimisedFirst) {
            DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(pumpUntil(
                hwnd, [] { return !sizes.empty() && sizes.back().wParam == SIZE_MINIMIZED; },
                kWait));
        }
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ShowWindow(hwnd, SW_HIDE);
            ShowWindow(hwnd, SW_SHOWNORMAL);
            EXPECT_TRUE(onScreen()) << "the window did not come back";
        }
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
}

// xfwm4 maximises a window as large as its work area as it maps it: the
// window stays maximised, and the program is told so and the size it has.
// The maximised frame (xfwm4 drops its borders) is not the frame of the
// windows to come.
TEST_F(ManagedShow, WindowMaximisedAtItsFirstShowIsToldSo) {
    int width = 0;
    int height = 0;
    platform_test::screenSize(width, height);
    RECT frameBefore = {0, 0, 400, 300};
    ASSERT_TRUE(AdjustWindowRectEx(&frameBefore, WS_OVERLAPPEDWINDOW, FALSE, 0));
    open("Managed First Show", width, height);
    ASSERT_TRUE(onScreen());
    ASSERT_TRUE(maximisedOnTheServer()) << "the manager did not maximise the window";
    // Everything the manager did until now has been read once the title
    // bar's close, sent after it, arrives.
    const int before = closesAsked;
    ASSERT_TRUE(platform_test::sendDeleteWindow(xid));
    ASSERT_TRUE(pumpUntil(hwnd, [&] { return closesAsked > before; }, kWait));
    EXPECT_TRUE(maximisedOnTheServer()) << "the window was put out of its maximised state";
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    const platform_test::XGeometry client = platform_test::xGeometry(xid);
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(client.width, client.height));
    RECT frameAfter = {0, 0, 400, 300};
    ASSERT_TRUE(AdjustWindowRectEx(&frameAfter, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_EQ(frameAfter.left, frameBefore.left);
    EXPECT_EQ(frameAfter.top, frameBefore.top);
    EXPECT_EQ(frameAfter.right, frameBefore.right);
    EXPECT_EQ(frameAfter.bottom, frameBefore.bottom);
}

}  // namespace
