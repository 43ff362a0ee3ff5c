// The window procedure of the class "OpenGL": it only records input and
// follows the window's state; the frame logic reads what it wrote.
#include "app/window_proc.h"

#include <cstdint>
#include <cstring>

#include "app/requests.h"
#include "scene/arcball.h"

int registerMainWindowClass(const WindowClassInfo& info) {
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    // The record's own size: it differs between 32- and 64-bit Windows, and
    // registration fails on any other value.
    windowClass.cbSize = static_cast<UINT>(sizeof windowClass);
    // No CS_DBLCLKS: a double click stays two button-down messages.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = info.instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground =
        reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_INACTIVEBORDER + 1));
    windowClass.lpszClassName = info.className;
    if (RegisterClassExA(&windowClass) == 0) {
        MessageBoxA(nullptr, "RegisterClassEx Failed!", "Error", MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

LRESULT CALLBACK mainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer-sized user data: the 32-bit form would cut the record's
    // address on 64-bit Windows.
    GlWindow* window = reinterpret_cast<GlWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));

    if (message == WM_CREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create ? create->lpCreateParams : nullptr));
        return 0;
    }
    // Messages that come before WM_CREATE have no record to act on.
    if (!window) return DefWindowProcA(hwnd, message, wParam, lParam);

    switch (message) {
    case WM_SIZE:
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            window->visible = 1;
            resizeViewport(LOWORD(lParam), HIWORD(lParam));
            return 0;
        }
        if (wParam == SIZE_MINIMIZED) {
            window->visible = 0;
            return 0;
        }
        break;

    case WM_CLOSE:
        // The window lives on until the entry closes it after its loop.
        requestQuit(*window);
        return 0;

    case WM_KEYDOWN:
        if (wParam <= 255) {
            window->keys->down[wParam] = 1;
            return 0;
        }
        break;

    case WM_KEYUP:
        if (wParam <= 255) {
            window->keys->down[wParam] = 0;
            return 0;
        }
        break;

    case WM_SYSCOMMAND:
        // Compared whole: the low four bits are part of the command here.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
        break;

    case WM_MOUSEMOVE:
        // Both flags are taken from every move, so a button released outside
        // the window is noticed at the next move inside it.
        mouseState.mousePoint.x = static_cast<float>(LOWORD(lParam));
        mouseState.mousePoint.y = static_cast<float>(HIWORD(lParam));
        mouseState.leftButtonDown = (wParam & MK_LBUTTON) ? 1 : 0;
        mouseState.rightButtonDown = (wParam & MK_RBUTTON) ? 1 : 0;
        break;

    case WM_LBUTTONDOWN:
        mouseState.leftButtonDown = 1;
        break;
    case WM_LBUTTONUP:
        mouseState.leftButtonDown = 0;
        break;
    case WM_RBUTTONDOWN:
        mouseState.rightButtonDown = 1;
        break;
    case WM_RBUTTONUP:
        mouseState.rightButtonDown = 0;
        break;

    case kMsgToggleFullscreen:
        // The WM_QUIT ends this window's loop; the entry then reopens in the
        // flipped mode.
        fullscreenRequest = fullscreenRequest == 1 ? 0 : 1;
        PostMessageA(hwnd, WM_QUIT, 0, 0);
        break;

    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
