// The core over a platform of the test's own: a wait that ends without
// events, and windows the platform makes another height than asked.
#include <gtest/gtest.h>

#include "platform/core/driver.h"
#include "platform/win32.h"

namespace {

win32_core::WaitResult waitResult = win32_core::WaitResult::kNothingCanCome;
int extraHeight = 0;

win32_core::WaitResult scriptedWait() { return waitResult; }

// What the null driver says, the height taller by extraHeight.
win32_core::ClientArea scriptedArea(win32_core::WindowRecord* window) {
    win32_core::ClientArea area = win32_core::nullDriver().clientArea(window);
    area.height += extraHeight;
    return area;
}

LRESULT CALLBACK passOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

const win32_core::Driver& win32_core::platformDriver() {
    static const Driver table = [] {
        Driver driver = nullDriver();
        driver.waitForEvents = scriptedWait;
        driver.clientArea = scriptedArea;
        return driver;
    }();
    return table;
}

namespace {

TEST(CoreDriver, WaitMessageAnswersWhatThePlatformsWaitGave) {
    waitResult = win32_core::WaitResult::kNothingCanCome;
    EXPECT_NE(WaitMessage(), FALSE);
    waitResult = win32_core::WaitResult::kFailed;
    EXPECT_EQ(WaitMessage(), FALSE);
}

// A window the platform made taller than asked is told so after the size it
// was asked for, even when its width is as asked.
TEST(CoreDriver, AHeightOtherThanAskedIsTold) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = passOn;
    wc.lpszClassName = "CoreDriver";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    extraHeight = 10;
    HWND hwnd = CreateWindowExA(0, "CoreDriver", "", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr,
                                nullptr, nullptr);
    extraHeight = 0;
    ASSERT_NE(hwnd, nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_SIZE, WM_SIZE, PM_REMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(100, 90));
    DestroyWindow(hwnd);
}

}  // namespace
