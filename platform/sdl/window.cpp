// Window classes, windows, per-window data and the default window procedure,
// and the screen saver question.
//
// [X] RegisterClassExA/UnregisterClassA by name (any ASCII case) or atom;
//     the class's procedure and style; at most 16 classes
// [X] CreateWindowExA: WS_POPUP, WS_OVERLAPPEDWINDOW and their parts (the
//     caption, the sizing or fixed frame), WS_VISIBLE, WS_EX_TOPMOST; WM_CREATE
//     with the creation parameter before it returns; at most 16 windows
// [X] ShowWindow: SW_HIDE, and every other command as a plain show
// [X] AdjustWindowRectEx with the frame of platform/window_frame.h, or with
//     the window manager's frame when one runs (window_manager.cpp)
// [X] a framed window asked larger than the screen limited as Windows limits
//     it, or to the manager's work area; WM_SIZE tells the size it got
// [X] Get/SetWindowLong(Ptr)A: GWLP_USERDATA only
// [X] DefWindowProcA: WM_CLOSE destroys, SC_CLOSE closes, Alt+F4 closes,
//     SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE ask the window manager, the
//     screen saver and monitor power are granted; everything else is 0
// [ ] parents, children, menus, icons (hIcon, hIconSm), class and window
//     extra bytes, the background brush, other window styles
// [ ] minimising, maximising or moving through ShowWindow or SetWindowPos
// [X] SIGINT and SIGTERM close the newest window as its title bar would
//     (signals.cpp)
//
// Frames: an SDL window is the client area alone. CreateWindowExA takes the
// outer rectangle and places the client area inside it, smaller by the frame
// (window_manager.cpp): on a bare X server the frame Windows would draw
// (platform/window_frame.h), so that the client sits exactly where it would on
// Windows; under a window manager the manager's own frame, which it draws at
// the asked position.
#include <cstring>

#include "platform/creation_record.h"
#include "platform/sdl/layer.h"
#include "platform/window_frame.h"

namespace {

using sdl_layer::ClassRecord;
using sdl_layer::kMaxClassName;
using sdl_layer::kMaxClasses;
using sdl_layer::state;
using window_frame::Frame;

constexpr ATOM kFirstClassAtom = 0xC000;

ClassRecord* classes() { return state().classes; }

// Class names compare without regard to ASCII case, as on the real platform.
bool sameClassName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

// A class is named by its text or, as on the real platform, by its atom
// passed in place of the pointer.
int findClass(LPCSTR name) {
    if (name == nullptr) return -1;
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(name);
    if (value < 0x10000) {
        const int index = static_cast<int>(value) - kFirstClassAtom;
        return index >= 0 && index < static_cast<int>(kMaxClasses) && classes()[index].used ? index
                                                                                           : -1;
    }
    for (int i = 0; i < static_cast<int>(kMaxClasses); ++i) {
        if (classes()[i].used && sameClassName(classes()[i].name, name)) return i;
    }
    return -1;
}

void updateScreenSaver() {
    for (sdl_layer::WindowRecord* window : state().windows) {
        if (window != nullptr && window->refusesScreenSaver) {
            SDL_DisableScreenSaver();
            return;
        }
    }
    SDL_EnableScreenSaver();
}

// The window procedure is asked, as the real platform asks it before the
// screen saver starts; a procedure that refuses keeps it off while the
// window lives. SDL cannot ask at the moment the saver would start, so the
// question comes when the window is shown.
void askForScreenSaver(sdl_layer::WindowRecord* window) {
    const HWND hwnd = sdl_layer::handleOf(window);
    const LRESULT answer = sdl_layer::sendMessage(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    if (sdl_layer::windowFromHandle(hwnd) != window) return;
    window->refusesScreenSaver = answer == 0;
    updateScreenSaver();
}

int freeWindowSlot() {
    for (std::size_t i = 0; i < sdl_layer::kMaxWindows; ++i) {
        if (state().windows[i] == nullptr) return static_cast<int>(i);
    }
    return -1;
}

// The size message that tells a procedure its client area, once per window.
void reportSize(sdl_layer::WindowRecord* window) {
    window->sizeReported = true;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    const bool maximized = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    sdl_layer::sendMessage(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                           MAKELPARAM(width, height));
}

}  // namespace

using sdl_layer::WindowRecord;

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
        windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr) {
        return 0;
    }
    const char* name = windowClass->lpszClassName;
    const std::size_t length = std::strlen(name);
    if (length == 0 || length >= kMaxClassName || findClass(name) >= 0) return 0;
    for (std::size_t i = 0; i < kMaxClasses; ++i) {
        ClassRecord& record = classes()[i];
        if (!record.used) {
            record.used = true;
            std::memcpy(record.name, name, length + 1);
            record.procedure = windowClass->lpfnWndProc;
            record.style = windowClass->style;
            return static_cast<ATOM>(kFirstClassAtom + i);
        }
    }
    sdl_layer::reportFailure("RegisterClassExA", "too many window classes");
    return 0;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    (void)instance;
    const int index = findClass(className);
    if (index < 0) return FALSE;
    // A class stays while windows of it exist, as on the real platform.
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && window->classIndex == index) return FALSE;
    }
    classes()[index].used = false;
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    (void)menu;
    (void)exStyle;
    if (rect == nullptr) return FALSE;
    const Frame frame = sdl_layer::frameOfWindow(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    const int classIndex = findClass(className);
    if (classIndex < 0 || !sdl_layer::ensureVideo()) return nullptr;
    const int slot = freeWindowSlot();
    if (slot < 0) {
        sdl_layer::reportFailure("CreateWindowExA", "too many windows");
        return nullptr;
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const SDL_DisplayMode* mode = sdl_layer::switchedDisplayMode();
    const bool fullscreen = (style & WS_POPUP) != 0 && mode != nullptr;
    // On X11 a window over the whole display, marked fullscreen, needs no
    // mode change when the display already shows the mode; elsewhere only
    // SDL's fullscreen makes a window fullscreen.
    const bool sdlFullscreen =
        fullscreen && (!state().videoOnX11 || !sdl_layer::displayAlreadyInMode(*mode));
    if (sdlFullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    } else if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (!fullscreen && (style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;

    // A fullscreen popup covers the display whatever it asked for; any other
    // window's client area lies inside the asked rectangle, within its frame.
    sdl_layer::ClientPlacement client = {};
    if (fullscreen) {
        SDL_Rect bounds = {0, 0, mode->w, mode->h};
        if (!sdlFullscreen) SDL_GetDisplayBounds(0, &bounds);
        client = sdl_layer::ClientPlacement{bounds.x, bounds.y, mode->w, mode->h};
    } else {
        client = sdl_layer::placeFramedWindow(style, x, y, width, height);
    }

    sdl_layer::setGlWindowAttributes();
    SDL_Window* sdlWindow = SDL_CreateWindow(windowName != nullptr ? windowName : "", client.x,
                                             client.y, client.width, client.height, flags);
    if (sdlWindow == nullptr) {
        sdl_layer::reportSdlFailure("CreateWindowExA", "SDL_CreateWindow");
        return nullptr;
    }
    if (sdlFullscreen && SDL_SetWindowDisplayMode(sdlWindow, mode) != 0) {
        sdl_layer::reportSdlFailure("CreateWindowExA", "SDL_SetWindowDisplayMode");
        SDL_DestroyWindow(sdlWindow);
        return nullptr;
    }

    WindowRecord* window = new WindowRecord();
    window->sdlWindow = sdlWindow;
    window->sdlWindowId = SDL_GetWindowID(sdlWindow);
    window->classIndex = classIndex;
    window->procedure = classes()[classIndex].procedure;
    window->style = style;
    window->exStyle = exStyle;
    window->dc.owner = window;
    sdl_layer::recordNativeWindow(window);
    if (fullscreen) sdl_layer::markNativeFullscreen(window);
    state().windows[slot] = window;
    const HWND hwnd = sdl_layer::handleOf(window);
    // A SIGINT or SIGTERM closes the newest window; one that came before this
    // window existed closes it too, as soon as its messages are read.
    sdl_layer::setSignalTarget(window->sdlWindowId);
    if (sdl_layer::closeRequested()) sdl_layer::postToWindow(window, WM_CLOSE, 0, 0);

    CREATESTRUCTA create = creationRecord(exStyle, className, windowName, style, x, y, width,
                                          height, parent, menu, instance, param);
    // -1 from WM_CREATE refuses the window.
    if (sdl_layer::sendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (sdl_layer::windowFromHandle(hwnd) == nullptr) return nullptr;
    // A popup learns its size right after WM_CREATE; an overlapped window
    // only when it is first shown.
    if ((style & WS_POPUP) != 0) {
        reportSize(window);
        if (sdl_layer::windowFromHandle(hwnd) == nullptr) return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    const BOOL wasShown = window->shown ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        SDL_HideWindow(window->sdlWindow);
        window->shown = false;
        // A hidden window is no longer the active one.
        sdl_layer::setActive(window, false);
        return wasShown;
    }
    if (!wasShown) sdl_layer::waitUntilWithdrawn(window->sdlWindow);
    SDL_ShowWindow(window->sdlWindow);
    window->shown = true;
    if (!wasShown) {
        // Showing activates the window, before it learns its size, as on
        // Windows. Showing again after a hide changes no size and tells none.
        sdl_layer::setActive(window, true);
        if (sdl_layer::windowFromHandle(hwnd) == window && !window->sizeReported) {
            reportSize(window);
        }
        if (sdl_layer::windowFromHandle(hwnd) == window) askForScreenSaver(window);
    }
    return wasShown;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    // A WM_DESTROY handler that destroys its window again is already answered.
    if (window->destroying) return TRUE;
    window->destroying = true;
    sdl_layer::sendMessage(window, WM_DESTROY, 0, 0);

    sdl_layer::releaseGlStateOf(window);
    // The window's one device context ends with it, and so does its selection.
    sdl_layer::dropSelection(window->dc.selectedObject);
    sdl_layer::forgetSignalTarget(window->sdlWindowId);
    // A fullscreen window takes its display mode with it.
    SDL_DestroyWindow(window->sdlWindow);
    for (WindowRecord*& slot : state().windows) {
        if (slot == window) slot = nullptr;
    }
    delete window;
    updateScreenSaver();
    return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr || index != GWLP_USERDATA) return 0;
    const LONG_PTR previous = window->userData;
    window->userData = value;
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr || index != GWLP_USERDATA) return 0;
    return window->userData;
}

// The 32-bit forms keep a LONG, as on 64-bit Windows: a pointer does not fit.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(value)));
}

LONG GetWindowLongA(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr) return 0;
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are the platform's own.
            switch (wParam & 0xFFF0) {
                case SC_SCREENSAVE:
                case SC_MONITORPOWER:
                    return 1;  // granted: the screen saver may run
                case SC_CLOSE:
                    sdl_layer::sendMessage(window, WM_CLOSE, 0, 0);
                    return 0;
                // The window manager carries these out; its answer comes
                // back as a window event and so as WM_SIZE.
                case SC_MINIMIZE:
                    SDL_MinimizeWindow(window->sdlWindow);
                    return 0;
                case SC_MAXIMIZE:
                    SDL_MaximizeWindow(window->sdlWindow);
                    return 0;
                case SC_RESTORE:
                    SDL_RestoreWindow(window->sdlWindow);
                    return 0;
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && (lParam & kAltDown) != 0) {
                sdl_layer::sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        default:
            return 0;
    }
}

