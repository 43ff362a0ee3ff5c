// Window classes, windows as canvases of the page, per-window data, the
// default window procedure, and the screen saver question.
//
// [X] RegisterClassExA/UnregisterClassA by name (any ASCII case) or atom;
//     the class's procedure and style; at most 16 classes
// [X] CreateWindowExA: WS_POPUP, WS_OVERLAPPEDWINDOW and their parts (the
//     caption, the sizing or fixed frame), WS_VISIBLE, WS_EX_TOPMOST; WM_CREATE
//     with the creation parameter before it returns; at most 16 windows
// [X] ShowWindow: SW_HIDE, and every other command as a plain show, which
//     gives the canvas the keyboard focus
// [X] AdjustWindowRectEx with the frame of platform/window_frame.h
// [X] Get/SetWindowLong(Ptr)A: GWLP_USERDATA only
// [X] DefWindowProcA: WM_CLOSE destroys, SC_CLOSE closes, Alt+F4 closes, the
//     screen saver and monitor power are granted; everything else is 0
// [X] the caption's close button, as the title bar's: WM_SYSCOMMAND SC_CLOSE
// [X] a window that refuses the screen saver holds the Screen Wake Lock
//     while it lives, where the browser has one
// [ ] parents, children, menus, icons, class and window extra bytes, the
//     background brush, other window styles
// [ ] moving, sizing, minimising or maximising by the user: the page has no
//     window manager; the caption is drawn, not a handle
//
// A window is a frame on the page's stage: for a caption or a border a <div>
// with the frame of platform/window_frame.h and the title in its caption,
// and the client area inside it, a <canvas> whose drawing buffer is the
// client size. The page's title is the title of the latest window.
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "platform/creation_record.h"
#include "platform/web/layer.h"
#include "platform/window_frame.h"

namespace {

using web_layer::ClassRecord;
using web_layer::kMaxClassName;
using web_layer::kMaxClasses;
using web_layer::state;
using web_layer::WindowRecord;
using window_frame::frameOf;
using window_frame::Frame;

constexpr ATOM kFirstClassAtom = 0xC000;

ClassRecord* classes() { return state().classes; }

bool sameClassName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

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

EM_JS(void, createWindowElements,
      (int number, int x, int y, int outerWidth, int outerHeight, int left, int top,
       int clientWidth, int clientHeight, int caption, const char* title), {
    let stage = document.getElementById('orvanth-stage');
    if (!stage) {
        stage = document.createElement('div');
        stage.id = 'orvanth-stage';
        document.body.appendChild(stage);
    }
    const frame = document.createElement('div');
    frame.id = 'orvanth-frame-' + number;
    frame.className = 'orvanth-frame';
    frame.style.cssText = 'position:absolute;display:none;box-sizing:border-box;';
    frame.style.left = x + 'px';
    frame.style.top = y + 'px';
    frame.style.width = outerWidth + 'px';
    frame.style.height = outerHeight + 'px';
    if (caption) {
        const bar = document.createElement('div');
        bar.className = 'orvanth-caption';
        bar.textContent = UTF8ToString(title);
        bar.style.cssText = 'position:absolute;left:0;right:0;top:0;overflow:hidden;';
        bar.style.height = top + 'px';
        const close = document.createElement('button');
        close.type = 'button';
        close.className = 'orvanth-close';
        close.title = 'Close';
        close.setAttribute('aria-label', 'Close');
        close.textContent = '\u2715';
        close.addEventListener('mousedown', (event) => event.preventDefault());
        close.addEventListener('click', () => Module._orvanth_close_window(number));
        bar.appendChild(close);
        frame.appendChild(bar);
    }
    const canvas = document.createElement('canvas');
    canvas.id = 'orvanth-window-' + number;
    canvas.className = 'orvanth-window';
    canvas.tabIndex = 0;
    canvas.width = clientWidth;
    canvas.height = clientHeight;
    canvas.style.cssText = 'position:absolute;outline:none;user-select:none;touch-action:none;';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    canvas.style.width = clientWidth + 'px';
    canvas.style.height = clientHeight + 'px';
    frame.appendChild(canvas);
    stage.appendChild(frame);
    if (title) document.title = UTF8ToString(title);
});

EM_JS(void, showWindowElements, (int number, int show), {
    const frame = document.getElementById('orvanth-frame-' + number);
    if (!frame) return;
    frame.style.display = show ? 'block' : 'none';
    if (show) {
        const canvas = document.getElementById('orvanth-window-' + number);
        if (canvas) canvas.focus({preventScroll: true});
    }
});

EM_JS(void, removeWindowElements, (int number), {
    const frame = document.getElementById('orvanth-frame-' + number);
    if (frame) frame.remove();
});

// Held while any window refuses the screen saver; the browser lets it go by
// itself when the page is hidden, and it is asked for again when shown.
EM_JS(void, holdWakeLock, (int hold), {
    const lock = Module.orvanthWakeLock;
    if (!hold) {
        if (lock) lock.release().catch(() => {});
        Module.orvanthWakeLock = null;
        return;
    }
    if (lock || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then((l) => { Module.orvanthWakeLock = l; }, () => {});
});

void updateScreenSaver() {
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && window->refusesScreenSaver) {
            holdWakeLock(1);
            return;
        }
    }
    holdWakeLock(0);
}

void askForScreenSaver(WindowRecord* window) {
    const HWND hwnd = web_layer::handleOf(window);
    const LRESULT answer = web_layer::sendMessage(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    if (web_layer::windowFromHandle(hwnd) != window) return;
    window->refusesScreenSaver = answer == 0;
    updateScreenSaver();
}

int freeWindowSlot() {
    for (std::size_t i = 0; i < web_layer::kMaxWindows; ++i) {
        if (state().windows[i] == nullptr) return static_cast<int>(i);
    }
    return -1;
}

void reportSize(WindowRecord* window) {
    window->sizeReported = true;
    web_layer::sendMessage(window, WM_SIZE, SIZE_RESTORED,
                           MAKELPARAM(window->clientWidth, window->clientHeight));
}

}  // namespace

// The caption's close button, pressed: as on Windows, the system command,
// whose default handling closes the window.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanth_close_window(int number) {
    if (WindowRecord* window = web_layer::windowFromNumber(number)) {
        web_layer::postToWindow(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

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
    web_layer::reportFailure("RegisterClassExA", "too many window classes");
    return 0;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    const int index = findClass(className);
    if (index < 0) return FALSE;
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && window->classIndex == index) return FALSE;
    }
    classes()[index].used = false;
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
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
    if (classIndex < 0) return nullptr;
    const int slot = freeWindowSlot();
    if (slot < 0) {
        web_layer::reportFailure("CreateWindowExA", "too many windows");
        return nullptr;
    }

    WindowRecord* window = new WindowRecord();
    window->number = ++state().nextWindowNumber;
    std::snprintf(window->selector, sizeof window->selector, "#orvanth-window-%d", window->number);
    window->classIndex = classIndex;
    window->procedure = classes()[classIndex].procedure;
    window->style = style;
    window->exStyle = exStyle;
    window->dc.owner = window;
    window->minimised = false;
    // A popup made in the switched mode covers the display in that mode;
    // any other window's client area lies inside its frame. A canvas has at
    // least one pixel.
    window->fullscreen = (style & WS_POPUP) != 0 && web_layer::displaySwitched();
    const Frame frame = window->fullscreen ? Frame{0, 0, 0, 0} : frameOf(style);
    window->x = window->fullscreen ? 0 : x;
    window->y = window->fullscreen ? 0 : y;
    window->clientWidth = window->fullscreen ? state().display.modeWidth
                                             : width - frame.left - frame.right;
    window->clientHeight = window->fullscreen ? state().display.modeHeight
                                              : height - frame.top - frame.bottom;
    if (window->clientWidth < 1) window->clientWidth = 1;
    if (window->clientHeight < 1) window->clientHeight = 1;
    const bool caption = !window->fullscreen && (style & WS_CAPTION) == WS_CAPTION;
    createWindowElements(window->number, window->x, window->y,
                         window->clientWidth + frame.left + frame.right,
                         window->clientHeight + frame.top + frame.bottom, frame.left, frame.top,
                         window->clientWidth, window->clientHeight, caption ? 1 : 0,
                         windowName != nullptr ? windowName : "");
    state().windows[slot] = window;
    web_layer::placeCanvas(window);
    web_layer::listenToKeys(window);
    web_layer::listenToMouse(window);
    web_layer::listenToPage(window);
    web_layer::applyCursor();
    const HWND hwnd = web_layer::handleOf(window);

    CREATESTRUCTA create = creationRecord(exStyle, className, windowName, style, x, y, width,
                                          height, parent, menu, instance, param);
    if (web_layer::sendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (web_layer::windowFromHandle(hwnd) == nullptr) return nullptr;
    // A popup learns its size right after WM_CREATE; an overlapped window
    // only when it is first shown.
    if ((style & WS_POPUP) != 0) {
        reportSize(window);
        if (web_layer::windowFromHandle(hwnd) == nullptr) return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    WindowRecord* window = web_layer::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    const BOOL wasShown = window->shown ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        showWindowElements(window->number, 0);
        window->shown = false;
        // A hidden window is no longer the active one, as on Windows.
        if (wasShown) web_layer::sendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
        return wasShown;
    }
    showWindowElements(window->number, 1);
    window->shown = true;
    if (!wasShown) {
        // Showing activates the window, before it learns its size.
        web_layer::sendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
        if (web_layer::windowFromHandle(hwnd) == window && !window->sizeReported) reportSize(window);
        if (web_layer::windowFromHandle(hwnd) == window) askForScreenSaver(window);
    }
    return wasShown;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* window = web_layer::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    if (window->destroying) return TRUE;
    window->destroying = true;
    web_layer::sendMessage(window, WM_DESTROY, 0, 0);

    web_layer::releaseGlStateOf(window);
    web_layer::dropSelection(window->dc.selectedObject);
    web_layer::stopListening(window);
    removeWindowElements(window->number);
    for (WindowRecord*& slot : state().windows) {
        if (slot == window) slot = nullptr;
    }
    delete window;
    updateScreenSaver();
    return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* window = web_layer::windowFromHandle(hwnd);
    if (window == nullptr || index != GWLP_USERDATA) return 0;
    const LONG_PTR previous = window->userData;
    window->userData = value;
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    WindowRecord* window = web_layer::windowFromHandle(hwnd);
    if (window == nullptr || index != GWLP_USERDATA) return 0;
    return window->userData;
}

// In wasm32 a pointer fits a LONG: the 32-bit forms keep it whole.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(value)));
}

LONG GetWindowLongA(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = web_layer::windowFromHandle(hwnd);
    if (window == nullptr) return 0;
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_SCREENSAVE:
                case SC_MONITORPOWER:
                    return 1;
                case SC_CLOSE:
                    web_layer::sendMessage(window, WM_CLOSE, 0, 0);
                    return 0;
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && (lParam & kAltDown) != 0) {
                web_layer::sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        default:
            return 0;
    }
}
