// What the drawing tests and the frame benchmark share: one real window with its GL context, opened
// the way the program opens it, and reading back the back buffer.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/frame_contract.h"
#include "app/gl_window.h"
#include "app/window_proc.h"
#include "platform/gl.h"
#include "platform/win32.h"

namespace render_test {

// Where an eye-space point lands in window pixels (GL counts rows from the
// bottom), for the program's projection: 45 degrees, 4:3, near 1, far 100.
struct Pixel {
    double x;
    double y;
};

inline Pixel project(double ex, double ey, double ez) {
    const double f = 1.0 / std::tan(22.5 * 3.14159265358979323846 / 180.0);
    const double aspect = 1024.0 / 768.0;
    const double ndcX = f / aspect * ex / -ez;
    const double ndcY = f * ey / -ez;
    return {(ndcX + 1.0) * 0.5 * 1024.0, (ndcY + 1.0) * 0.5 * 768.0};
}

// With the identity rotation world x, y, z are eye x, y, z, pushed 50 away.
inline Pixel projectWorld(double x, double y, double z) { return project(x, y, z - 50.0); }

// The back buffer as RGB bytes, rows from the bottom as GL counts them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    bool lit(int x, int y) const {
        const std::uint8_t* p = at(x, y);
        return p[0] > 40 || p[1] > 40 || p[2] > 40;
    }
    bool operator==(const Image& other) const { return rgb == other.rgb; }
};

inline Image readBackBuffer() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Image image;
    image.width = viewport[2];
    image.height = viewport[3];
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
    return image;
}

// The program's window: class "OpenGL", windowed, 1024 x 768, 32 bits, with
// the scene set up on it by initScene.
struct TestWindow {
    KeyState keys{};
    WindowClassInfo classInfo{nullptr, "OpenGL"};
    GlWindow window{};
    bool open = false;

    bool openAndInit() {
        if (!registerMainWindowClass(classInfo)) return false;
        window.keys = &keys;
        window.classInfo = &classInfo;
        window.title = "Orvanth";
        window.width = 1024;
        window.height = 768;
        window.bitsPerPixel = 32;
        window.fullscreen = 0;
        if (!openGlWindow(window)) return false;
        open = true;
        pumpMessages();
        return initScene(window, keys) == 1;
    }

    // Lets the window procedure see what showing the window sent; bounded,
    // a window that keeps posting must not hang the test.
    void pumpMessages() {
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, window.hwnd, 0, 0, PM_REMOVE); ++i) {
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
        }
    }

    void close() {
        if (!open) return;
        shutdownScene();
        closeGlWindow(window);
        UnregisterClassA(classInfo.className, classInfo.instance);
        open = false;
    }
};

}  // namespace render_test
