// Native windows as canvases of the page: made, shown, taken away; the
// caption's close button; the screen saver as the Screen Wake Lock.
//
// [X] a frame for a caption or a border, with platform/window_frame.h's
//     sizes and the title in its caption; a popup in a switched mode covers
//     the screen, scaled (display_modes.cpp)
// [X] a shown canvas gets the keyboard focus
// [X] the caption's close button, as the title bar's close
// [X] a window that refuses the screen saver holds the Screen Wake Lock
//     while it lives, where the browser has one
// [ ] moving, sizing, minimising or maximising by the user: the page has no
//     window manager; the caption is drawn, not a handle
//
// A window is a frame on the page's stage: for a caption or a border a <div>
// with the frame of platform/window_frame.h and the title in its caption,
// and the client area inside it, a <canvas> whose drawing buffer is the
// client size. The page's title is the title of the latest window.
#include <emscripten.h>

#include <cstdio>

#include "platform/web/driver.h"
#include "platform/window_frame.h"

namespace {

using web_driver::WindowRecord;
using window_frame::frameOf;
using window_frame::Frame;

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

// Held while any window refuses the screen saver. The browser lets it go by
// itself when the page is hidden: it is asked for again when the page is
// shown, if it is still wanted then. A lock granted after it was let go is
// given back at once.
EM_JS(void, holdWakeLock, (int hold), {
    Module.orvanthWakeLockWanted = !!hold;
    if (!Module.orvanthAskForWakeLock) {
        Module.orvanthAskForWakeLock = () => {
            const lock = Module.orvanthWakeLock;
            if (!Module.orvanthWakeLockWanted || (lock && !lock.released) || Module.orvanthWakeLockAsked ||
                !navigator.wakeLock || document.visibilityState !== 'visible') {
                return;
            }
            Module.orvanthWakeLockAsked = true;
            navigator.wakeLock.request('screen').then((granted) => {
                Module.orvanthWakeLockAsked = false;
                if (Module.orvanthWakeLockWanted) Module.orvanthWakeLock = granted;
                else granted.release().catch(() => {});
            }, () => { Module.orvanthWakeLockAsked = false; });
        };
        document.addEventListener('visibilitychange', Module.orvanthAskForWakeLock);
    }
    if (hold) {
        Module.orvanthAskForWakeLock();
        return;
    }
    if (Module.orvanthWakeLock) Module.orvanthWakeLock.release().catch(() => {});
    Module.orvanthWakeLock = null;
});

}  // namespace

// The caption's close button, pressed: as on Windows, the system command,
// whose default handling closes the window.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanth_close_window(int number) {
    if (WindowRecord* window = web_driver::windowFromNumber(number)) win32_core::closeInput(window);
}

namespace web_driver {

bool createWindow(WindowRecord* window, const win32_core::NativeWindowRequest& request) {
    NativeWindow* native = new NativeWindow();
    native->number = ++state().nextWindowNumber;
    std::snprintf(native->selector, sizeof native->selector, "#orvanth-window-%d", native->number);
    window->native = native;
    // A popup made in the switched mode covers the display in that mode;
    // any other window's client area lies inside its frame. A canvas has at
    // least one pixel.
    const bool fullscreen = request.fullscreen;
    const Frame frame = fullscreen ? Frame{0, 0, 0, 0} : frameOf(request.style);
    const int x = fullscreen ? 0 : request.x;
    const int y = fullscreen ? 0 : request.y;
    int clientWidth = fullscreen ? request.modeWidth : request.width - frame.left - frame.right;
    int clientHeight = fullscreen ? request.modeHeight : request.height - frame.top - frame.bottom;
    if (clientWidth < 1) clientWidth = 1;
    if (clientHeight < 1) clientHeight = 1;
    window->clientWidth = clientWidth;
    window->clientHeight = clientHeight;
    const bool caption = !fullscreen && (request.style & WS_CAPTION) == WS_CAPTION;
    native->x = x;
    native->y = y;
    native->outerWidth = clientWidth + frame.left + frame.right;
    native->outerHeight = clientHeight + frame.top + frame.bottom;
    native->clientLeft = frame.left;
    native->clientTop = frame.top;
    createWindowElements(native->number, x, y, native->outerWidth, native->outerHeight,
                         frame.left, frame.top, clientWidth, clientHeight, caption ? 1 : 0,
                         request.title);
    placeCanvas(window);
    listenToKeys(window);
    listenToMouse(window);
    listenToPage(window);
    showCursor(!state().mouse.cursorHidden);
    return true;
}

void showWindow(WindowRecord* window, bool shown) {
    showWindowElements(nativeOf(window)->number, shown ? 1 : 0);
}

void destroyWindow(WindowRecord* window) {
    NativeWindow* native = nativeOf(window);
    stopListening(window);
    removeWindowElements(native->number);
    delete native;
    window->native = nullptr;
}

// Held while any window refuses the screen saver.
void allowScreenSaver(bool allowed) { holdWakeLock(allowed ? 0 : 1); }

}  // namespace web_driver
