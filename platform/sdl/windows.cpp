// Window classes, windows, per-window data, the default window procedure,
// the screen saver and the tick count.
//
// Frames: SDL sizes are client sizes, and on X11 the window manager draws its
// frame outside the client area. So the layer accounts the frame as nothing:
// AdjustWindowRectEx leaves a rectangle as it is, and the size given to
// CreateWindowExA is the client size. A windowed opening at 1024 x 768 thus
// has exactly that client area, placed at the asked position.
#include <cstring>

#include "platform/sdl/window_records.h"

namespace {

constexpr int kMaxClasses = 16;
constexpr std::size_t kMaxClassName = 256;
constexpr ATOM kFirstClassAtom = 0xC000;

struct ClassRecord {
    bool used;
    char name[kMaxClassName];
    WNDPROC procedure;
    UINT style;
};

ClassRecord classes[kMaxClasses] = {};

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
        return index >= 0 && index < kMaxClasses && classes[index].used ? index : -1;
    }
    for (int i = 0; i < kMaxClasses; ++i) {
        if (classes[i].used && sameClassName(classes[i].name, name)) return i;
    }
    return -1;
}

void updateScreenSaver() {
    for (sdl_layer::WindowRecord* window : sdl_layer::liveWindows) {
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
        if (sdl_layer::liveWindows[i] == nullptr) return static_cast<int>(i);
    }
    return -1;
}

char arrowCursor;

}  // namespace

namespace sdl_layer {

WindowRecord* liveWindows[kMaxWindows] = {};

bool ensureVideo() {
    static bool failed = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    if (failed) return false;
    // A button held while the pointer leaves does not capture the mouse: the
    // shell expects no button-up from outside its window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // The click that activates a window is that window's click, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Closing a window is the program's decision (WM_CLOSE), and signals end
    // the process as they do any other; SDL's own quit handling stays out.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The screen saver is on unless a window refuses it.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failed = true;
        return false;
    }
    // Keys are not translated into characters here.
    SDL_StopTextInput();
    enableNativeMouse();
    return true;
}

DeviceContextState* deviceContextState(HDC hdc) {
    DeviceContext* dc = deviceContextFromHandle(hdc);
    return dc != nullptr ? &dc->state : nullptr;
}

HWND handleOf(WindowRecord* window) { return reinterpret_cast<HWND>(window); }

WindowRecord* windowFromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    for (WindowRecord* window : liveWindows) {
        if (window != nullptr && handleOf(window) == hwnd) return window;
    }
    return nullptr;
}

WindowRecord* windowFromSdlId(std::uint32_t id) {
    for (WindowRecord* window : liveWindows) {
        if (window != nullptr && window->sdlWindowId == id) return window;
    }
    return nullptr;
}

DeviceContext* deviceContextFromHandle(HDC hdc) {
    if (hdc == nullptr) return nullptr;
    for (WindowRecord* window : liveWindows) {
        if (window != nullptr && reinterpret_cast<HDC>(&window->dc) == hdc) return &window->dc;
    }
    return nullptr;
}

bool insideClientArea(WindowRecord* window, int x, int y) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

LRESULT sendMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window->procedure(handleOf(window), message, wParam, lParam);
}

void leaveFullscreenWindows() {
    for (WindowRecord* window : liveWindows) {
        if (window != nullptr && (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowFullscreen(window->sdlWindow, 0);
        }
    }
}

}  // namespace sdl_layer

using sdl_layer::WindowRecord;

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
        windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr) {
        return 0;
    }
    const char* name = windowClass->lpszClassName;
    const std::size_t length = std::strlen(name);
    if (length == 0 || length >= kMaxClassName || findClass(name) >= 0) return 0;
    for (int i = 0; i < kMaxClasses; ++i) {
        if (!classes[i].used) {
            classes[i].used = true;
            std::memcpy(classes[i].name, name, length + 1);
            classes[i].procedure = windowClass->lpfnWndProc;
            classes[i].style = windowClass->style;
            return static_cast<ATOM>(kFirstClassAtom + i);
        }
    }
    return 0;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    (void)instance;
    const int index = findClass(className);
    if (index < 0) return FALSE;
    // A class stays while windows of it exist, as on the real platform.
    for (WindowRecord* window : sdl_layer::liveWindows) {
        if (window != nullptr && window->classIndex == index) return FALSE;
    }
    classes[index].used = false;
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow exists here; SDL shows it by default.
    if (instance != nullptr || cursorName != IDC_ARROW) return nullptr;
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    (void)style;
    (void)menu;
    (void)exStyle;
    // The frame lies outside the client area and belongs to the window
    // manager: the window's size is its client size.
    return rect != nullptr ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    const int classIndex = findClass(className);
    if (classIndex < 0 || !sdl_layer::ensureVideo()) return nullptr;
    const int slot = freeWindowSlot();
    if (slot < 0) return nullptr;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const SDL_DisplayMode* mode = sdl_layer::switchedDisplayMode();
    const bool fullscreen = (style & WS_POPUP) != 0 && mode != nullptr;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    } else if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (!fullscreen && (style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;

    sdl_layer::setGlWindowAttributes();
    const int clientWidth = fullscreen ? mode->w : (width > 0 ? width : 1);
    const int clientHeight = fullscreen ? mode->h : (height > 0 ? height : 1);
    SDL_Window* sdlWindow = SDL_CreateWindow(windowName != nullptr ? windowName : "", x, y,
                                             clientWidth, clientHeight, flags);
    if (sdlWindow == nullptr) return nullptr;
    if (fullscreen && SDL_SetWindowDisplayMode(sdlWindow, mode) != 0) {
        SDL_DestroyWindow(sdlWindow);
        return nullptr;
    }

    WindowRecord* window = new WindowRecord();
    window->sdlWindow = sdlWindow;
    window->sdlWindowId = SDL_GetWindowID(sdlWindow);
    window->classIndex = classIndex;
    window->procedure = classes[classIndex].procedure;
    window->style = style;
    window->exStyle = exStyle;
    window->dc.owner = window;
    sdl_layer::recordNativeWindow(window);
    if (fullscreen) sdl_layer::markNativeFullscreen(window);
    sdl_layer::liveWindows[slot] = window;
    const HWND hwnd = sdl_layer::handleOf(window);

    CREATESTRUCTA create = {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // -1 from WM_CREATE refuses the window.
    if (sdl_layer::sendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (sdl_layer::windowFromHandle(hwnd) == nullptr) return nullptr;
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
        return wasShown;
    }
    SDL_ShowWindow(window->sdlWindow);
    window->shown = true;
    if (!wasShown) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window->sdlWindow, &width, &height);
        const bool maximized = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
        sdl_layer::sendMessage(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                               MAKELPARAM(width, height));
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
    // A fullscreen window takes its display mode with it.
    SDL_DestroyWindow(window->sdlWindow);
    for (WindowRecord*& slot : sdl_layer::liveWindows) {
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

DWORD GetTickCount() { return static_cast<DWORD>(SDL_GetTicks64()); }
