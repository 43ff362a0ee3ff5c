// Opening and closing the window with its GL context, the fullscreen mode
// switch, and the projection for a client area.
#include "app/gl_window.h"

#include <cstring>

#include "platform/gl.h"
#include "scene/arcball.h"

namespace {

const char kModeSwitchFailed[] = "Mode Switch Failed.\nRunning In Windowed Mode.";

// A failed opening hands nothing back to the entry, which will not call
// closeGlWindow: a display switched for it must be put back here.
int abandonOpening(bool modeSwitched) {
    if (modeSwitched) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    return 0;
}

// The shared tail of the failures after the device context was obtained.
int releaseDeviceAndWindow(GlWindow& window, bool modeSwitched) {
    ReleaseDC(window.hwnd, window.hdc);
    window.hdc = nullptr;
    DestroyWindow(window.hwnd);
    window.hwnd = nullptr;
    return abandonOpening(modeSwitched);
}

}  // namespace

int setFullscreenMode(int width, int height, int bitsPerPixel) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    // The record's size, not a fixed number: the platform checks it and it
    // differs between header versions.
    mode.dmSize = static_cast<WORD>(sizeof mode);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

int openGlWindow(GlWindow& window) {
    PIXELFORMATDESCRIPTOR request;
    std::memset(&request, 0, sizeof request);
    request.nSize = static_cast<WORD>(sizeof request);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = static_cast<BYTE>(window.bitsPerPixel & 0xFF);
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;

    RECT rect;
    rect.left = 0;
    rect.top = 0;
    rect.right = window.width;
    rect.bottom = window.height;

    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = WS_EX_APPWINDOW;
    bool modeSwitched = false;
    if (window.fullscreen == 1) {
        if (setFullscreenMode(window.width, window.height, window.bitsPerPixel)) {
            modeSwitched = true;
            ShowCursor(FALSE);
            style = WS_POPUP;
            exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
        } else {
            // Only this window falls back; the entry's request stays as asked,
            // so the next toggle is measured against what the user wanted.
            MessageBoxA(nullptr, kModeSwitchFailed, "Error", MB_ICONEXCLAMATION);
            window.fullscreen = 0;
        }
    }
    // A framed window, asked for or fallen back to, gets the client area
    // asked for: the window after a refused switch is the one a windowed
    // start makes, not one smaller by its frame.
    if (!modeSwitched) AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW);

    // WM_CREATE arrives inside this call, before hwnd is stored: the window
    // procedure learns the record from the creation parameter.
    window.hwnd = CreateWindowExA(exStyle, window.classInfo->className, window.title, style, 0, 0,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                  window.classInfo->instance, &window);
    if (!window.hwnd) return abandonOpening(modeSwitched);

    window.hdc = GetDC(window.hwnd);
    if (!window.hdc) {
        DestroyWindow(window.hwnd);
        window.hwnd = nullptr;
        return abandonOpening(modeSwitched);
    }

    const int format = ChoosePixelFormat(window.hdc, &request);
    if (format == 0) return releaseDeviceAndWindow(window, modeSwitched);
    if (!SetPixelFormat(window.hdc, format, &request))
        return releaseDeviceAndWindow(window, modeSwitched);

    window.hglrc = wglCreateContext(window.hdc);
    if (!window.hglrc) return releaseDeviceAndWindow(window, modeSwitched);
    if (!wglMakeCurrent(window.hdc, window.hglrc)) {
        wglDeleteContext(window.hglrc);
        window.hglrc = nullptr;
        return releaseDeviceAndWindow(window, modeSwitched);
    }

    ShowWindow(window.hwnd, SW_SHOWNORMAL);
    window.visible = 1;
    // Whatever the size messages of showing set, the viewport follows the
    // requested size until the next size message.
    resizeViewport(window.width, window.height);
    if (window.keys) std::memset(window.keys, 0, sizeof *window.keys);
    window.lastTickCount = GetTickCount();
    return 1;
}

int closeGlWindow(GlWindow& window) {
    if (window.hwnd) {
        if (window.hdc) {
            wglMakeCurrent(window.hdc, nullptr);
            if (window.hglrc) {
                wglDeleteContext(window.hglrc);
                window.hglrc = nullptr;
            }
            ReleaseDC(window.hwnd, window.hdc);
            window.hdc = nullptr;
        }
        DestroyWindow(window.hwnd);
        window.hwnd = nullptr;
    }
    // The record's mode, not the entry's request: a refused switch left it 0.
    if (window.fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    return 1;
}

void resizeViewport(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A window dragged down to no height would give an infinite aspect.
    const float aspectHeight = height > 0 ? h : 1.0f;
    gluPerspective(45.0, static_cast<double>(w / aspectHeight), 1.0, 100.0);
    arcball.setBounds(w, h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
