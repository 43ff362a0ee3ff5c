// Display modes over the Fullscreen API, and the placing of the windows that
// show in a switched mode.
//
// [X] a mode given by width, height and bits per pixel (16, 24 or 32): the
//     page's stage covers the screen, as the display would in that mode
// [X] the browser's refusal (no user action just before, or fullscreen not
//     allowed) answers DISP_CHANGE_FAILED, and the caller takes its own path
// [X] a null record leaves fullscreen and restores the page's layout
// [X] Escape locked in fullscreen through the Keyboard Lock API where the
//     browser has it, so that it reaches the program; the browser still
//     leaves fullscreen on a long press of Escape
// [X] leaving fullscreen by the browser's own means drops the switched mode;
//     the windows keep their client size and so are told no new size
// [ ] refresh rates, CDS_TEST and the other flags, several displays
//
// A mode is a size of the drawing buffer, not of the screen: a popup made in
// the switched mode gets a canvas of exactly the mode's size, and the browser
// scales it to the screen keeping its shape, as a monitor shows a lower mode.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/driver.h"

namespace {

using web_driver::state;
using web_driver::WindowRecord;

// Awaits the browser's answer. The request must come soon after a key press
// or a click on the page; answering the start-up question is one.
EM_ASYNC_JS(int, requestStageFullscreen, (), {
    const stage = document.getElementById('orvanth-stage') || document.body;
    if (!stage.requestFullscreen) return 0;
    try {
        await stage.requestFullscreen({navigationUI: 'hide'});
    } catch (error) {
        Module.orvanthFullscreenRefusal = String(error && error.message || error);
        return 0;
    }
    if (navigator.keyboard && navigator.keyboard.lock) {
        try { await navigator.keyboard.lock(['Escape']); } catch (error) {}
    }
    return 1;
});

EM_JS(void, copyRefusal, (char* buffer, int size), {
    stringToUTF8(Module.orvanthFullscreenRefusal || 'refused', buffer, size);
});

EM_ASYNC_JS(void, leaveStageFullscreen, (), {
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    if (!document.fullscreenElement) return;
    try { await document.exitFullscreen(); } catch (error) {}
});

EM_JS(void, placeWindowElements,
      (int number, int fullscreen, int width, int height, int x, int y, int outerWidth,
       int outerHeight, int clientLeft, int clientTop), {
    const frame = document.getElementById('orvanth-frame-' + number);
    const canvas = document.getElementById('orvanth-window-' + number);
    if (!frame || !canvas) return;
    if (!fullscreen) {
        // Back where the window was made: after fullscreen, frame and
        // canvas both still have the screen's place.
        frame.style.left = x + 'px';
        frame.style.top = y + 'px';
        frame.style.width = outerWidth + 'px';
        frame.style.height = outerHeight + 'px';
        canvas.style.left = clientLeft + 'px';
        canvas.style.top = clientTop + 'px';
        canvas.style.width = width + 'px';
        canvas.style.height = height + 'px';
        return;
    }
    const stage = document.getElementById('orvanth-stage') || document.body;
    const place = () => {
        const screenWidth = stage.clientWidth || window.innerWidth;
        const screenHeight = stage.clientHeight || window.innerHeight;
        const scale = Math.min(screenWidth / width, screenHeight / height);
        const shownWidth = Math.floor(width * scale);
        const shownHeight = Math.floor(height * scale);
        frame.style.left = '0px';
        frame.style.top = '0px';
        frame.style.width = screenWidth + 'px';
        frame.style.height = screenHeight + 'px';
        canvas.style.width = shownWidth + 'px';
        canvas.style.height = shownHeight + 'px';
        canvas.style.left = Math.floor((screenWidth - shownWidth) / 2) + 'px';
        canvas.style.top = Math.floor((screenHeight - shownHeight) / 2) + 'px';
    };
    place();
    // The stage reaches the screen's size a moment after fullscreen is granted.
    requestAnimationFrame(place);
});

void placeAll() { win32_core::forEachWindow(web_driver::placeCanvas); }

EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void*) {
    if (!event->isFullscreen && state().display.stageFullscreen) {
        // The browser left fullscreen by itself (the user's Escape): the
        // display is back in the desktop mode.
        state().display.stageFullscreen = false;
        win32_core::displayModeDropped();
    }
    placeAll();
    return EM_FALSE;
}

}  // namespace

namespace web_driver {

void placeCanvas(WindowRecord* window) {
    const bool fullscreen = window->fullscreen && win32_core::displaySwitched(nullptr, nullptr);
    const NativeWindow* native = nativeOf(window);
    placeWindowElements(native->number, fullscreen ? 1 : 0, window->clientWidth,
                        window->clientHeight, native->x, native->y, native->outerWidth,
                        native->outerHeight, native->clientLeft, native->clientTop);
}

}  // namespace web_driver

LONG web_driver::switchDisplayMode(win32_core::DisplayModeRequest* mode) {
    web_driver::DisplayState& display = state().display;
    if (!display.listening) {
        display.listening = true;
        emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                                 onFullscreenChange);
    }
    if (mode == nullptr) {
        const bool wasSwitched = display.stageFullscreen;
        display.stageFullscreen = false;
        if (wasSwitched) leaveStageFullscreen();
        placeAll();
        return DISP_CHANGE_SUCCESSFUL;
    }
    const int width = (mode->fields & DM_PELSWIDTH) ? mode->width : 1024;
    const int height = (mode->fields & DM_PELSHEIGHT) ? mode->height : 768;
    const DWORD depth = (mode->fields & DM_BITSPERPEL) ? mode->bitsPerPixel : 32;
    if (width < 1 || height < 1 || width > 8192 || height > 8192 ||
        (depth != 16 && depth != 24 && depth != 32)) {
        return DISP_CHANGE_BADMODE;
    }
    if (!display.stageFullscreen && !requestStageFullscreen()) {
        char cause[256];
        copyRefusal(cause, sizeof cause);
        reportFailure("ChangeDisplaySettingsA", cause);
        return DISP_CHANGE_FAILED;
    }
    display.stageFullscreen = true;
    mode->width = width;
    mode->height = height;
    return DISP_CHANGE_SUCCESSFUL;
}
