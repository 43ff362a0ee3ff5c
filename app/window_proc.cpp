// The window procedure of the class "OpenGL": it only records input and
// follows the window's state; the frame logic reads what it wrote.
#include "app/window_proc.h"

#include <cstdint>
#include <cstring>

#include "app/requests.h"
#include "app/run_file.h"
#include "scene/arcball.h"

namespace {

// The two buttons' counterparts of KeyState's unseen and releaseAfter.
struct ButtonTap {
    std::uint8_t unseen;
    std::uint8_t releaseAfter;
};

ButtonTap leftTap;
ButtonTap rightTap;

// A press no frame has seen yet keeps its flag up until the end of the next
// frame; a press some frame saw ends at once. A repeat of a held key is no
// new press, so a held key still ends with its release.
template <typename Flag>
void press(Flag& down, std::uint8_t& unseen, std::uint8_t& releaseAfter) {
    if (!down || releaseAfter) unseen = 1;
    releaseAfter = 0;
    down = 1;
}

template <typename Flag>
void release(Flag& down, std::uint8_t unseen, std::uint8_t& releaseAfter) {
    if (down && unseen) {
        releaseAfter = 1;
    } else {
        down = 0;
    }
}

// A move carries both buttons' state: only a change is a press or a release.
void follow(std::uint8_t& down, ButtonTap& tap, bool held) {
    if (held && !down) press(down, tap.unseen, tap.releaseAfter);
    if (!held && down) release(down, tap.unseen, tap.releaseAfter);
}

void finishButton(std::uint8_t& down, ButtonTap& tap) {
    if (tap.releaseAfter) down = 0;
    tap = ButtonTap{0, 0};
}

}  // namespace

void finishFrameInput(KeyState& keys) {
    for (int code = 0; code < 256; ++code) {
        if (keys.releaseAfter[code]) keys.down[code] = 0;
        keys.unseen[code] = 0;
        keys.releaseAfter[code] = 0;
    }
    finishButton(mouseState.leftButtonDown, leftTap);
    finishButton(mouseState.rightButtonDown, rightTap);
}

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
        leftTap = ButtonTap{0, 0};
        rightTap = ButtonTap{0, 0};
        return 0;
    }
    // Messages that come before WM_CREATE have no record to act on.
    if (!window) return DefWindowProcA(hwnd, message, wParam, lParam);

    if (isRunInput(message) && !runState.opening) {
        if (runState.mode == RunMode::replaying && !runState.feeding) {
            // The user's own input does not reach a replay; Escape or a
            // close ends it.
            if ((message == WM_KEYDOWN && wParam == VK_ESCAPE) || message == WM_CLOSE)
                runState.stopped = 1;
            return message == WM_CLOSE ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
        }
        if (runState.mode == RunMode::recording) recordMessage(message, wParam, lParam);
    }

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
            press(window->keys->down[wParam], window->keys->unseen[wParam],
                  window->keys->releaseAfter[wParam]);
            return 0;
        }
        break;

    case WM_KEYUP:
        if (wParam <= 255) {
            release(window->keys->down[wParam], window->keys->unseen[wParam],
                    window->keys->releaseAfter[wParam]);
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
        follow(mouseState.leftButtonDown, leftTap, (wParam & MK_LBUTTON) != 0);
        follow(mouseState.rightButtonDown, rightTap, (wParam & MK_RBUTTON) != 0);
        break;

    case WM_LBUTTONDOWN:
        press(mouseState.leftButtonDown, leftTap.unseen, leftTap.releaseAfter);
        break;
    case WM_LBUTTONUP:
        release(mouseState.leftButtonDown, leftTap.unseen, leftTap.releaseAfter);
        break;
    case WM_RBUTTONDOWN:
        press(mouseState.rightButtonDown, rightTap.unseen, rightTap.releaseAfter);
        break;
    case WM_RBUTTONUP:
        release(mouseState.rightButtonDown, rightTap.unseen, rightTap.releaseAfter);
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
    // What the default procedure made of a replayed message the file holds
    // as messages of its own.
    if (runState.feeding) return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
