// The browser layer's own cases, run in the page with the contract suite:
// what the layer makes on the page for a window, which the Win32 contract
// cannot see (the contract knows only client areas and messages).
#include <emscripten.h>
#include <gtest/gtest.h>

#include "platform/gl.h"
#include "platform/win32.h"

namespace {

// The frame the layer made last: its place on the stage, its canvas's place
// inside it, its outer size, its drawing buffer's size, and whether it has a
// caption bar with the title and a close button.
EM_JS(int, newestFrameField, (int field), {
    const frames = document.querySelectorAll('.orvanth-frame');
    const frame = frames[frames.length - 1];
    if (!frame) return -1;
    const canvas = frame.querySelector('canvas.orvanth-window');
    const caption = frame.querySelector('.orvanth-caption');
    switch (field) {
        case 0: return parseInt(canvas.style.left, 10);
        case 1: return parseInt(canvas.style.top, 10);
        case 2: return parseInt(frame.style.width, 10);
        case 3: return parseInt(frame.style.height, 10);
        case 4: return caption ? 1 : 0;
        case 5: return caption && caption.querySelector('.orvanth-close') &&
                       caption.textContent.startsWith('Framed') ? 1 : 0;
        case 6: return canvas.width;
        case 7: return canvas.height;
        case 8: return parseInt(frame.style.left, 10);
        case 9: return parseInt(frame.style.top, 10);
        case 10: return caption ? parseInt(caption.style.height, 10) : 0;
        default: return -1;
    }
});

constexpr char kClass[] = "LayerCases";

struct FrameCase {
    const char* name;
    DWORD style;
    bool caption;
    int side;  // the frame's width on the left, right and bottom
    int top;   // above the client area: the frame and the caption
};

// 300 x 200 outer, as asked; the frame's sizes are Windows' own.
const FrameCase kFrames[] = {
    {"overlapped", WS_OVERLAPPEDWINDOW, true, 8, 31},
    {"caption", WS_POPUP | WS_CAPTION, true, 3, 26},
    {"dialog frame", WS_POPUP | WS_DLGFRAME, false, 3, 3},
    {"border", WS_POPUP | WS_BORDER, false, 1, 1},
    {"bare popup", WS_POPUP, false, 0, 0},
};

TEST(BrowserLayer, EachStyleGetsItsFrameAndOnlyACaptionStyleACaption) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassExA(&wc), 0);
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateWindowExA(0, kClass, "Framed", c.style, 40, 30, 300, 200, nullptr, nullptr,
                                    nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        EXPECT_EQ(newestFrameField(6), 300 - 2 * c.side);
        EXPECT_EQ(newestFrameField(7), 200 - c.top - c.side);
        EXPECT_EQ(newestFrameField(0), c.side);
        EXPECT_EQ(newestFrameField(1), c.top);
        EXPECT_EQ(newestFrameField(2), 300);
        EXPECT_EQ(newestFrameField(3), 200);
        EXPECT_EQ(newestFrameField(8), 40);
        EXPECT_EQ(newestFrameField(9), 30);
        EXPECT_EQ(newestFrameField(4), c.caption ? 1 : 0);
        EXPECT_EQ(newestFrameField(10), c.caption ? c.top : 0);
        EXPECT_EQ(newestFrameField(5), c.caption ? 1 : 0);
        DestroyWindow(hwnd);
    }
    UnregisterClassA(kClass, nullptr);
}

struct GlWindow {
    HWND hwnd;
    HDC hdc;
};

GlWindow glWindow(int x) {
    GlWindow w{CreateWindowExA(0, kClass, "GL", WS_POPUP, x, 0, 64, 64, nullptr, nullptr, nullptr,
                               nullptr),
               nullptr};
    if (w.hwnd == nullptr) return w;
    ShowWindow(w.hwnd, SW_SHOW);
    w.hdc = GetDC(w.hwnd);
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    SetPixelFormat(w.hdc, ChoosePixelFormat(w.hdc, &request), &request);
    return w;
}

// The current context's pixel as red and green (0 without a context).
unsigned colourAt(int x, int y) {
    GLubyte pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] << 8 | pixel[1];
}

// Neither making nor deleting another context changes which one is
// current: what is drawn next still goes to the one that was.
TEST(BrowserLayer, MakingAContextLeavesTheCurrentOneCurrent) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassExA(&wc), 0);
    const GlWindow first = glWindow(0);
    const GlWindow second = glWindow(100);
    ASSERT_NE(first.hdc, nullptr);
    ASSERT_NE(second.hdc, nullptr);
    HGLRC a = wglCreateContext(first.hdc);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(wglMakeCurrent(first.hdc, a));
    HGLRC b = wglCreateContext(second.hdc);
    ASSERT_NE(b, nullptr);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(colourAt(10, 10), 0xFF00u);
    ASSERT_TRUE(wglMakeCurrent(second.hdc, b));
    EXPECT_EQ(colourAt(10, 10), 0u) << "the clear went to the new context";
    ASSERT_TRUE(wglMakeCurrent(first.hdc, a));
    wglDeleteContext(b);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(colourAt(10, 10), 0x00FFu) << "deleting the other context left none current";
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(a);
    for (const GlWindow& w : {first, second}) {
        ReleaseDC(w.hwnd, w.hdc);
        DestroyWindow(w.hwnd);
    }
    UnregisterClassA(kClass, nullptr);
}

}  // namespace
