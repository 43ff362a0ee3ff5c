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
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(fake::currentContext(), nullptr);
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

}  // namespace
