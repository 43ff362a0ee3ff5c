// The window procedure of the class "OpenGL" and its registration.
#pragma once

#include "platform/win32.h"
#include "app/gl_window.h"

// 1 registered, 0 failed (after showing "RegisterClassEx Failed!").
int registerMainWindowClass(const WindowClassInfo& info);

// Records keys and mouse, follows size and close, refuses the screen saver
// and power-down, and handles the fullscreen toggle message.
LRESULT CALLBACK mainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the frame's view of the input: keys and buttons released before any
// frame saw them go up now. The entry calls it after every updateScene.
void finishFrameInput(KeyState& keys);
