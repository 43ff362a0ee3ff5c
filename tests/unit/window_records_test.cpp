// The records every implementation of the window calls fills alike: the
// creation record WM_CREATE points to, and the frame that sizes a window
// from its client area.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/creation_record.h"
#include "platform/window_frame.h"

namespace {

template <typename Handle>
Handle handle(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

// Each field its own value, so that none can pass for another.
TEST(CreationRecord, CarriesEveryArgumentInItsOwnField) {
    static int parameter;
    const char className[] = "Class";
    const char windowName[] = "Title";
    const CREATESTRUCTA c = creationRecord(
        WS_EX_TOPMOST, className, windowName, WS_POPUP | WS_BORDER, 11, 22, 333, 444,
        handle<HWND>(0x10010), handle<HMENU>(0x10020), handle<HINSTANCE>(0x10030), &parameter);
    EXPECT_EQ(c.dwExStyle, static_cast<DWORD>(WS_EX_TOPMOST));
    EXPECT_EQ(c.lpszClass, className);
    EXPECT_EQ(c.lpszName, windowName);
    EXPECT_EQ(static_cast<DWORD>(c.style), static_cast<DWORD>(WS_POPUP | WS_BORDER));
    EXPECT_EQ(c.x, 11);
    EXPECT_EQ(c.y, 22);
    EXPECT_EQ(c.cx, 333);
    EXPECT_EQ(c.cy, 444);
    EXPECT_EQ(c.hwndParent, handle<HWND>(0x10010));
    EXPECT_EQ(c.hMenu, handle<HMENU>(0x10020));
    EXPECT_EQ(c.hInstance, handle<HINSTANCE>(0x10030));
    EXPECT_EQ(c.lpCreateParams, static_cast<void*>(&parameter));
}

// The metrics of Windows 10 at 96 DPI: a sizing frame of 8 px, a fixed
// dialog frame of 3 px, a thin border of 1 px; a caption of 23 px only where
// both caption bits are set.
TEST(WindowFrame, EachStyleHasItsFrame) {
    struct Case {
        const char* label;
        DWORD style;
        window_frame::Frame frame;
    };
    const Case cases[] = {
        {"popup", WS_POPUP, {0, 0, 0, 0}},
        {"thin border", WS_POPUP | WS_BORDER, {1, 1, 1, 1}},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, {3, 3, 3, 3}},
        {"fixed, captioned", WS_CAPTION | WS_SYSMENU, {3, 26, 3, 3}},
        {"sizing, no caption", WS_POPUP | WS_THICKFRAME, {8, 8, 8, 8}},
        {"sizing, thin border", WS_POPUP | WS_THICKFRAME | WS_BORDER, {8, 8, 8, 8}},
        {"overlapped window", WS_OVERLAPPEDWINDOW, {8, 31, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const window_frame::Frame f = window_frame::frameOf(c.style);
        EXPECT_EQ(f.left, c.frame.left);
        EXPECT_EQ(f.top, c.frame.top);
        EXPECT_EQ(f.right, c.frame.right);
        EXPECT_EQ(f.bottom, c.frame.bottom);
    }
}

// On a 1024 x 768 screen: 1044 x 788, which leaves a sizing-framed client
// area of at most 1028 x 749.
TEST(WindowFrame, LargestTrackingSizeIsTheScreenAndTwoFramesAndFourPixels) {
    const window_frame::Size size = window_frame::largestTrackingSize(1024, 768);
    EXPECT_EQ(size.width, 1044);
    EXPECT_EQ(size.height, 788);
    const window_frame::Size other = window_frame::largestTrackingSize(1280, 1024);
    EXPECT_EQ(other.width, 1300);
    EXPECT_EQ(other.height, 1044);
}

// The word macros as Win32 defines them: each half is all sixteen bits,
// whatever the other half holds (a point left of or above a window has
// coordinates of 0xFFFF and less).
TEST(WordMacros, SplitAndJoinBothHalvesWhole) {
    EXPECT_EQ(LOWORD(0xFFFF0000u), 0u);
    EXPECT_EQ(HIWORD(0xFFFF0000u), 0xFFFFu);
    EXPECT_EQ(LOWORD(0x8001FFFFu), 0xFFFFu);
    EXPECT_EQ(HIWORD(0x8001FFFFu), 0x8001u);
    EXPECT_EQ(MAKELPARAM(-1, 2), static_cast<LPARAM>(0x0002FFFFu));
    EXPECT_EQ(MAKELPARAM(3, -1), static_cast<LPARAM>(0xFFFF0003u));
}

// The key bits of the mouse messages keep Win32's values: a run file holds
// them as numbers, whichever build wrote it.
TEST(WordMacros, MouseKeyBitsAreWin32s) {
    const unsigned bits[] = {MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL, MK_MBUTTON};
    const unsigned win32[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bits[i], win32[i]) << i;
}

}  // namespace
