// Window classes, windows, per-window data, the default window procedure,
// the screen saver and the tick count.
//
// Frames: an SDL window is the client area alone. The frame that Windows
// draws around a window with a caption or a sizing border is accounted here
// with the metrics of Windows 10 at 96 DPI, so that sizes and positions come
// out as the shell gets them there: AdjustWindowRectEx grows a client
// rectangle by the frame, and CreateWindowExA takes the outer rectangle and
// places its client area inside it, smaller by the frame. With no window
// manager (a bare X server) the client then sits exactly where it would on
// Windows; a window manager draws its own frame around it besides.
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

// The two halves of WS_CAPTION, as the real platform defines them.
constexpr DWORD kBorderStyle = 0x00800000L;  // WS_BORDER
constexpr DWORD kDialogFrameStyle = 0x00400000L;  // WS_DLGFRAME

// Windows 10 at 96 DPI: a sizing border is 4 px plus 4 px of padding, a
// fixed (dialog) frame 3 px, a plain border 1 px, and the caption 23 px.
constexpr int kSizingFrame = 8;
constexpr int kFixedFrame = 3;
constexpr int kThinBorder = 1;
constexpr int kCaptionHeight = 23;

struct Frame {
    int left;
    int top;
    int right;
    int bottom;
};

// How far the outer rectangle of a window of this style reaches beyond its
// client area. A popup without border bits has no frame at all. The layer
// draws no menu bars, so a menu adds nothing.
Frame frameOf(DWORD style) {
    int side = 0;
    if ((style & WS_THICKFRAME) != 0) {
        side = kSizingFrame;
    } else if ((style & kDialogFrameStyle) != 0) {
        side = kFixedFrame;
    } else if ((style & kBorderStyle) != 0) {
        side = kThinBorder;
    }
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return Frame{side, side + caption, side, side};
}

// Whether the popup's switched mode is the one the display already shows.
// SDL's fullscreen would then change nothing, yet on X11 it waits about
// 100 ms when the window is shown and again when it goes, for a window
// manager's answer that a bare X server never gives. A borderless window over
// the whole display, marked fullscreen on the X window, looks the same.
bool displayAlreadyInMode(const SDL_DisplayMode& mode) {
    SDL_DisplayMode current;
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) return false;
    return current.w == mode.w && current.h == mode.h && current.format == mode.format &&
           (mode.refresh_rate == 0 || current.refresh_rate == mode.refresh_rate);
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
    (void)menu;
    (void)exStyle;
    if (rect == nullptr) return FALSE;
    const Frame frame = frameOf(style);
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
    if (slot < 0) return nullptr;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const SDL_DisplayMode* mode = sdl_layer::switchedDisplayMode();
    const bool fullscreen = (style & WS_POPUP) != 0 && mode != nullptr;
    const bool sdlFullscreen = fullscreen && !displayAlreadyInMode(*mode);
    if (sdlFullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    } else if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (!fullscreen && (style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;

    // A fullscreen popup covers the display whatever it asked for; any other
    // window's client area lies inside the asked rectangle, within its frame.
    // SDL has no empty windows: a frame that eats the whole rectangle still
    // leaves one pixel.
    int clientX = x;
    int clientY = y;
    int clientWidth = 0;
    int clientHeight = 0;
    if (fullscreen) {
        SDL_Rect bounds = {0, 0, mode->w, mode->h};
        if (!sdlFullscreen) SDL_GetDisplayBounds(0, &bounds);
        clientX = bounds.x;
        clientY = bounds.y;
        clientWidth = mode->w;
        clientHeight = mode->h;
    } else {
        const Frame frame = frameOf(style);
        clientX = x + frame.left;
        clientY = y + frame.top;
        clientWidth = width - frame.left - frame.right;
        clientHeight = height - frame.top - frame.bottom;
    }
    if (clientWidth < 1) clientWidth = 1;
    if (clientHeight < 1) clientHeight = 1;

    sdl_layer::setGlWindowAttributes();
    SDL_Window* sdlWindow = SDL_CreateWindow(windowName != nullptr ? windowName : "", clientX,
                                             clientY, clientWidth, clientHeight, flags);
    if (sdlWindow == nullptr) return nullptr;
    if (sdlFullscreen && SDL_SetWindowDisplayMode(sdlWindow, mode) != 0) {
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
        return wasShown;
    }
    SDL_ShowWindow(window->sdlWindow);
    window->shown = true;
    if (!wasShown) {
        // Showing again after a hide changes no size and tells none.
        if (!window->sizeReported) reportSize(window);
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
    sdl_layer::dropSelection(window->dc.state);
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
