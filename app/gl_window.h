// The window record, the class record and the key array, and the operations
// that open and close a window with its GL context.
//
// The entry owns one of each record for the whole run. Between a successful
// openGlWindow and the matching closeGlWindow the GlWindow owns its window,
// device context and GL context, and, while `fullscreen` is nonzero, the
// switched display mode and one level of cursor hiding.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// One flag per virtual-key code: 1 when the last key message for the code was
// a key-down, 0 after a key-up or when the array was last cleared. A key that
// went down and up again before any frame saw it stays 1 until the end of the
// next frame, so that a tap shorter than a frame is still a press. Only the
// window procedure and finishFrameInput write it; openGlWindow clears it at
// every opening.
struct KeyState {
    std::int32_t down[256];
    std::uint8_t unseen[256];        // went down since the last frame
    std::uint8_t releaseAfter[256];  // released before a frame saw it
};

struct WindowClassInfo {
    HINSTANCE instance;
    const char* className;
};

struct GlWindow {
    KeyState* keys;               // cleared by every opening
    HWND hwnd;                    // null while no window exists
    HDC hdc;                      // non-null only while hwnd is
    HGLRC hglrc;                  // non-null only while hdc is
    WindowClassInfo* classInfo;   // the class the window is made from
    const char* title;            // caption text
    std::int32_t width;           // requested client width
    std::int32_t height;          // requested client height
    std::int32_t bitsPerPixel;    // for the pixel format and the display mode
    std::int32_t fullscreen;      // 1: open fullscreen; 0 after a refused mode switch
    std::int32_t visible;         // frames run only while nonzero
    std::uint32_t lastTickCount;  // tick count of the previous frame
};

// 1 when the display now runs width x height at bitsPerPixel, else 0.
int setFullscreenMode(int width, int height, int bitsPerPixel);

// 1: the window is shown, its context current, viewport and projection set,
// the keys cleared and lastTickCount taken. 0: nothing is left behind.
int openGlWindow(GlWindow& window);

// Releases whatever the record holds, in reverse order of making; always 1.
int closeGlWindow(GlWindow& window);

// Viewport, projection and arcball bounds for a client area; leaves the
// model-view matrix current and set to the identity.
void resizeViewport(int width, int height);
