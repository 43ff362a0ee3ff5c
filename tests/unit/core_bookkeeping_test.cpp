// The core's bookkeeping as the fake reports it: what a program that gets and
// releases device contexts is left holding.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
