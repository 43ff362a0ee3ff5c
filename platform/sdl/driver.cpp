// The bottom of the Linux driver: its state record, the start of SDL's video
// subsystem, SDL's failure lines and the driver table the core calls.
//
// [X] one state record for the whole driver, reached through state()
// [X] SDL's video started on first use, with the hints that make it act as
//     Windows does; no display means every window call fails, said once
// [X] X11 whenever an X server answers, whatever SDL_VIDEODRIVER says;
//     Wayland where it alone is there, framed by the compositor where it
//     offers that (xdg-decoration), by libdecor elsewhere
// [X] the driver's own connection to the X server, for what SDL does not tell
// [X] SIGINT and SIGTERM taken from SDL's first start on (signals.cpp)
// [X] SDL's video and the GL driver made ready while a box waits for its
//     answer, so that the window after it opens sooner
// [ ] several threads: the driver belongs to the thread that drives the program
#include "platform/sdl/driver.h"

#include <X11/Xlib.h>
#include <errno.h>

#include <cstdio>

namespace sdl_driver {

DriverState& state() {
    // Made on first use, so that no other static initialiser can see it
    // unmade; zero-filled like the real platform's empty tables.
    static DriverState driver{};
    return driver;
}

NativeWindow* nativeOf(WindowRecord* window) { return static_cast<NativeWindow*>(window->native); }

WindowRecord* windowFromSdlId(std::uint32_t id) {
    return win32_core::findWindow(
        [id](WindowRecord* window) { return nativeOf(window)->sdlWindowId == id; });
}

_XDisplay* xDisplay() {
    DriverState& driver = state();
    if (!driver.xDisplayTried) {
        driver.xDisplayTried = true;
        driver.xDisplay = XOpenDisplay(nullptr);
    }
    return driver.xDisplay;
}

bool ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    if (state().videoFailed) return false;
    installSignalHandlers();
    // The driver relies on X11 where it can have it: the mouse's buttons come
    // from X events and the fullscreen state is written on the X window. So
    // an X server that answers (XWayland on a Wayland desktop) is taken even
    // when SDL_VIDEODRIVER asks for another driver.
    if (xDisplay() != nullptr) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // On Wayland SDL stands in for a pointer warp (which it makes itself
    // when a window leaves fullscreen) with a pointer lock, and the window
    // may go while the lock holds: weston then sent no pointer events to the
    // next window, whose frame could not be clicked. The program never moves
    // the pointer, so no warp is needed.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    // A button held while the pointer leaves does not capture the mouse: the
    // shell expects no button-up from outside its window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // The click that activates a window is that window's click, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Closing a window is the program's decision, and signals reach it as a
    // close (signals.cpp); SDL's own quit handling stays out.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The screen saver is on unless a window refuses it.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state().videoFailed = true;
        reportSdlFailure("video", "SDL_InitSubSystem");
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    state().videoOnX11 = driver != nullptr && SDL_strcmp(driver, "x11") == 0;
    // Keys are not translated into characters here.
    SDL_StopTextInput();
    // The mouse's buttons come from the X server's events (mouse.cpp).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

void prepareVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || !ensureVideo()) return;
    // Loading the GL driver is most of what a window's opening costs (about
    // 90 ms with Mesa); loaded now it stays for every window to come.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        reportSdlFailure("video", "SDL_GL_LoadLibrary");
    } else {
        state().glLibraryHeld = true;
    }
}

void reportSdlFailure(const char* call, const char* sdlCall) {
    char cause[512];
    std::snprintf(cause, sizeof cause, "%s failed: %s", sdlCall, SDL_GetError());
    reportFailure(call, cause);
}

}  // namespace sdl_driver

namespace {

// SDL's 32-bit millisecond counter.
DWORD tickCount() { return static_cast<DWORD>(SDL_GetTicks64()); }

const char* programName() { return program_invocation_short_name; }

}  // namespace

const win32_core::Driver& win32_core::platformDriver() {
    static const Driver table = [] {
        Driver sdl = nullDriver();
        sdl.startDisplay = sdl_driver::ensureVideo;
        sdl.frameOf = sdl_driver::frameInUnits;
        sdl.screenSize = sdl_driver::screenSize;
        sdl.createWindow = sdl_driver::createWindow;
        sdl.showWindow = sdl_driver::showWindow;
        sdl.clientArea = sdl_driver::clientArea;
        sdl.systemCommand = sdl_driver::systemCommand;
        sdl.destroyWindow = sdl_driver::destroyWindow;
        sdl.allowScreenSaver = sdl_driver::allowScreenSaver;
        sdl.showCursor = sdl_driver::showCursor;
        sdl.pumpEvents = sdl_driver::pumpEvents;
        sdl.waitForEvents = sdl_driver::waitForEvents;
        sdl.switchDisplayMode = sdl_driver::switchDisplayMode;
        sdl.createGlContext = sdl_driver::createGlContext;
        sdl.makeGlCurrent = sdl_driver::makeGlCurrent;
        sdl.deleteGlContext = sdl_driver::deleteGlContext;
        sdl.swapBuffers = sdl_driver::swapBuffers;
        sdl.createFont = sdl_driver::createFont;
        sdl.deleteFont = sdl_driver::deleteFont;
        sdl.compileGlyphOutlines = sdl_driver::compileGlyphOutlines;
        sdl.messageBox = sdl_driver::messageBox;
        sdl.tickCount = tickCount;
        sdl.programName = programName;
        return sdl;
    }();
    return table;
}
