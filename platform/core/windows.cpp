// Window classes, windows and their data, the default window procedure and
// the screen saver question.
#include <cstring>

#include "platform/core/core_state.h"
#include "platform/creation_record.h"

namespace {

using win32_core::ClassRecord;
using win32_core::WindowRecord;
using win32_core::arg;
using win32_core::driver;
using win32_core::kMaxClassName;
using win32_core::kMaxClasses;
using win32_core::observe;
using win32_core::sendMessage;
using win32_core::state;
using win32_core::windowFromHandle;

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
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && window->refusesScreenSaver) {
            driver().allowScreenSaver(false);
            return;
        }
    }
    driver().allowScreenSaver(true);
}

// The window procedure is asked, as the real platform asks it before the
// screen saver starts; a procedure that refuses keeps it off while the
// window lives. No platform here can ask at the moment the saver would
// start, so the question comes when the window is first shown.
void askForScreenSaver(WindowRecord* window) {
    const HWND hwnd = win32_core::handleOf(window);
    const LRESULT answer = sendMessage(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    if (windowFromHandle(hwnd) != window) return;
    window->refusesScreenSaver = answer == 0;
    updateScreenSaver();
}

// Windows keeps the windows a user can size, and every overlapped one,
// within its largest tracking size of the screen; a popup without a sizing
// frame may be as large as it asks. (No child windows are made here.)
void limitToLargestTrackingSize(DWORD style, int* width, int* height) {
    if ((style & WS_THICKFRAME) == 0 && (style & WS_POPUP) != 0) return;
    int screenWidth = 0;
    int screenHeight = 0;
    if (!driver().screenSize(&screenWidth, &screenHeight)) return;
    const window_frame::Size most = window_frame::largestTrackingSize(screenWidth, screenHeight);
    if (*width > most.width) *width = most.width;
    if (*height > most.height) *height = most.height;
}

int freeWindowSlot() {
    for (std::size_t i = 0; i < win32_core::kMaxWindows; ++i) {
        if (state().windows[i] == nullptr) return static_cast<int>(i);
    }
    return -1;
}

// The size message that tells a procedure its client area, once per window:
// the size Windows itself would have made of the creation's rectangle. A
// window manager that gave another one has resized the window since, and the
// program hears of that at its next look into the queue, as of any resize
// after the show; a program that sets itself up for the size it asked for
// once ShowWindow returns is put right then.
void reportSize(WindowRecord* window) {
    window->sizeReported = true;
    const win32_core::ClientArea area = driver().clientArea(window);
    window->clientWidth = window->expectedClientWidth;
    window->clientHeight = window->expectedClientHeight;
    window->maximised = area.maximised;
    const WPARAM kind = area.maximised ? SIZE_MAXIMIZED : SIZE_RESTORED;
    const HWND hwnd = win32_core::handleOf(window);
    sendMessage(window, WM_SIZE, kind, MAKELPARAM(window->clientWidth, window->clientHeight));
    if (windowFromHandle(hwnd) != window) return;
    if (area.width != window->clientWidth || area.height != window->clientHeight) {
        win32_core::tellSize(window, kind, area.width, area.height);
    }
}

// Showing activates the window, as on Windows; hiding makes it inactive.
void setActive(WindowRecord* window, bool active) {
    if (window->active == active) return;
    window->active = active;
    sendMessage(window, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

}  // namespace

namespace win32_core {

void destroyWindow(WindowRecord* window) {
    // A WM_DESTROY handler that destroys its window again is already answered.
    if (window->destroying) return;
    window->destroying = true;
    sendMessage(window, WM_DESTROY, 0, 0);
    releaseGlStateOf(window);
    // The window's one device context ends with it, and so does its selection;
    // a use of it not released stays counted, as the leak it is.
    dropSelection(window->dc);
    driver().destroyWindow(window);
    for (WindowRecord*& slot : state().windows) {
        if (slot == window) slot = nullptr;
    }
    delete window;
    updateScreenSaver();
}

}  // namespace win32_core

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr) {
        observe("RegisterClassExA", {0});
        return 0;
    }
    const WNDCLASSEXA& c = *windowClass;
    if (observe("RegisterClassExA",
                {static_cast<std::intptr_t>(c.cbSize), static_cast<std::intptr_t>(c.style),
                 reinterpret_cast<std::intptr_t>(c.lpfnWndProc), c.cbClsExtra, c.cbWndExtra,
                 arg(c.hInstance), arg(c.hIcon), arg(c.hCursor), arg(c.hbrBackground),
                 arg(c.hIconSm)},
                {c.lpszMenuName, c.lpszClassName}, &c)) {
        return 0;
    }
    if (c.cbSize != sizeof(WNDCLASSEXA) || c.lpfnWndProc == nullptr || c.lpszClassName == nullptr) {
        return 0;
    }
    const char* name = c.lpszClassName;
    const std::size_t length = std::strlen(name);
    if (length == 0 || length >= kMaxClassName || findClass(name) >= 0) return 0;
    for (std::size_t i = 0; i < kMaxClasses; ++i) {
        ClassRecord& record = classes()[i];
        if (!record.used) {
            record.used = true;
            std::memcpy(record.name, name, length + 1);
            record.procedure = c.lpfnWndProc;
            record.style = c.style;
            return static_cast<ATOM>(kFirstClassAtom + i);
        }
    }
    win32_core::reportFailure("RegisterClassExA", "too many window classes");
    return 0;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    if (observe("UnregisterClassA", {arg(instance)}, {className})) return FALSE;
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
    const bool failing =
        rect == nullptr
            ? observe("AdjustWindowRectEx", {0, 0, 0, 0, static_cast<std::intptr_t>(style), menu,
                                             static_cast<std::intptr_t>(exStyle)})
            : observe("AdjustWindowRectEx",
                      {rect->left, rect->top, rect->right, rect->bottom,
                       static_cast<std::intptr_t>(style), menu, static_cast<std::intptr_t>(exStyle)});
    if (failing || rect == nullptr) return FALSE;
    const window_frame::Frame frame = driver().frameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    if (observe("CreateWindowExA",
                {static_cast<std::intptr_t>(exStyle), static_cast<std::intptr_t>(style), x, y,
                 width, height, arg(parent), arg(menu), arg(instance), arg(param)},
                {className, windowName})) {
        return nullptr;
    }
    const int classIndex = findClass(className);
    if (classIndex < 0 || !driver().startDisplay()) return nullptr;
    const int slot = freeWindowSlot();
    if (slot < 0) {
        win32_core::reportFailure("CreateWindowExA", "too many windows");
        return nullptr;
    }

    WindowRecord* window = new WindowRecord();
    window->handle = win32_core::newHandle();
    window->dc.handle = win32_core::newHandle();
    window->classIndex = classIndex;
    window->procedure = classes()[classIndex].procedure;
    window->style = style;
    window->exStyle = exStyle;
    win32_core::NativeWindowRequest request = {};
    request.title = windowName != nullptr ? windowName : "";
    request.style = style;
    request.exStyle = exStyle;
    request.x = x;
    request.y = y;
    request.width = width;
    request.height = height;
    request.fullscreen = (style & WS_POPUP) != 0 &&
                         win32_core::displaySwitched(&request.modeWidth, &request.modeHeight);
    window->fullscreen = request.fullscreen;
    if (request.fullscreen) {
        window->expectedClientWidth = request.modeWidth;
        window->expectedClientHeight = request.modeHeight;
    } else {
        limitToLargestTrackingSize(style, &request.width, &request.height);
        const window_frame::Frame frame = driver().frameOf(style);
        window->expectedClientWidth = request.width - frame.left - frame.right;
        window->expectedClientHeight = request.height - frame.top - frame.bottom;
    }
    if (!driver().createWindow(window, request)) {
        delete window;
        return nullptr;
    }
    state().windows[slot] = window;
    const HWND hwnd = win32_core::handleOf(window);

    CREATESTRUCTA create = creationRecord(exStyle, className, windowName, style, x, y, width,
                                          height, parent, menu, instance, param);
    // -1 from WM_CREATE refuses the window.
    if (sendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (windowFromHandle(hwnd) == window) win32_core::destroyWindow(window);
        return nullptr;
    }
    if (windowFromHandle(hwnd) == nullptr) return nullptr;
    // A popup learns its size right after WM_CREATE; an overlapped window
    // only when it is first shown.
    if ((style & WS_POPUP) != 0) {
        reportSize(window);
        if (windowFromHandle(hwnd) == nullptr) return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    if (observe("ShowWindow", {arg(hwnd), showCommand})) return FALSE;
    WindowRecord* window = windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    const BOOL wasShown = window->shown ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        driver().showWindow(window, false);
        window->shown = false;
        setActive(window, false);
        return wasShown;
    }
    driver().showWindow(window, true);
    window->shown = true;
    if (!wasShown) {
        // Showing activates the window, before it learns its size, as on
        // Windows. Showing again after a hide changes no size and tells none.
        // The window that had the activation hears that it lost it first;
        // the driver's own word of the focus moving comes later and then
        // changes nothing.
        for (WindowRecord* other : state().windows) {
            if (other != nullptr && other != window && other->active) setActive(other, false);
        }
        if (windowFromHandle(hwnd) != window) return wasShown;
        setActive(window, true);
        if (windowFromHandle(hwnd) == window && !window->sizeReported) reportSize(window);
        if (windowFromHandle(hwnd) == window) askForScreenSaver(window);
    }
    return wasShown;
}

BOOL DestroyWindow(HWND hwnd) {
    if (observe("DestroyWindow", {arg(hwnd)})) return FALSE;
    WindowRecord* window = windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    win32_core::destroyWindow(window);
    return TRUE;
}

namespace {

LONG_PTR setUserData(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* window = windowFromHandle(hwnd);
    if (window == nullptr || index != GWLP_USERDATA) return 0;
    const LONG_PTR previous = window->userData;
    window->userData = value;
    return previous;
}

LONG_PTR userData(HWND hwnd, int index) {
    WindowRecord* window = windowFromHandle(hwnd);
    if (window == nullptr || index != GWLP_USERDATA) return 0;
    return window->userData;
}

}  // namespace

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    if (observe("SetWindowLongPtrA", {arg(hwnd), index, value})) return 0;
    return setUserData(hwnd, index, value);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    if (observe("GetWindowLongPtrA", {arg(hwnd), index})) return 0;
    return userData(hwnd, index);
}

// The 32-bit forms keep a LONG, as on 64-bit Windows: a pointer does not fit.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (observe("SetWindowLongA", {arg(hwnd), index, value})) return 0;
    return static_cast<LONG>(setUserData(hwnd, index, static_cast<LONG_PTR>(value)));
}

LONG GetWindowLongA(HWND hwnd, int index) {
    if (observe("GetWindowLongA", {arg(hwnd), index})) return 0;
    return static_cast<LONG>(userData(hwnd, index));
}

namespace {

LRESULT defaultHandling(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = windowFromHandle(hwnd);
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
                    sendMessage(window, WM_CLOSE, 0, 0);
                    return 0;
                // The platform carries these out; its answer comes back as WM_SIZE.
                case SC_MINIMIZE:
                    driver().systemCommand(window, win32_core::WindowCommand::kMinimise);
                    return 0;
                case SC_MAXIMIZE:
                    driver().systemCommand(window, win32_core::WindowCommand::kMaximise);
                    return 0;
                case SC_RESTORE:
                    driver().systemCommand(window, win32_core::WindowCommand::kRestore);
                    return 0;
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && (lParam & kAltDown) != 0) {
                sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    observe("DefWindowProcA", {arg(hwnd), static_cast<std::intptr_t>(message),
                               static_cast<std::intptr_t>(wParam), lParam});
    LRESULT result = defaultHandling(hwnd, message, wParam, lParam);
    const win32_core::CallObserver* observer = state().observer;
    if (observer != nullptr && observer->defaultWindowProcResult != nullptr) {
        observer->defaultWindowProcResult(&result);
    }
    return result;
}
