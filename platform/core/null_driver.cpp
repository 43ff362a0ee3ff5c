// The null driver: a platform without a screen. Windows are records that
// keep the size they were made with, contexts and fonts are tokens, GL is not
// touched, and boxes answer with their default button, as a user pressing
// Enter would. The fake starts from it; a driver may too, for what its
// platform lacks.
#include <chrono>

#include "platform/core/core.h"

namespace {

using win32_core::ClientArea;
using win32_core::WindowRecord;

char token;

bool startDisplay() { return true; }

window_frame::Frame frameOf(DWORD style) { return window_frame::frameOf(style); }

bool createWindow(WindowRecord* window, const win32_core::NativeWindowRequest& request) {
    const window_frame::Frame frame =
        request.fullscreen ? window_frame::Frame{0, 0, 0, 0} : window_frame::frameOf(request.style);
    window->clientWidth =
        request.fullscreen ? request.modeWidth : request.width - frame.left - frame.right;
    window->clientHeight =
        request.fullscreen ? request.modeHeight : request.height - frame.top - frame.bottom;
    return true;
}

// The screen the contract suite and the shell tests stand for.
bool screenSize(int* width, int* height) {
    *width = 1024;
    *height = 768;
    return true;
}

void showWindow(WindowRecord*, bool) {}

ClientArea clientArea(WindowRecord* window) {
    return ClientArea{window->clientWidth, window->clientHeight, false};
}

// With no manager to ask, the command is carried out at once.
void systemCommand(WindowRecord* window, win32_core::WindowCommand command) {
    if (command == win32_core::WindowCommand::kMinimise) {
        win32_core::windowStateInput(window, {true, false, 0, 0});
    } else if (command == win32_core::WindowCommand::kRestore) {
        win32_core::windowStateInput(window,
                                     {false, false, window->clientWidth, window->clientHeight});
    }
}

void destroyWindow(WindowRecord*) {}
void allowScreenSaver(bool) {}
void showCursor(bool) {}
void pumpEvents() {}
win32_core::WaitResult waitForEvents() { return win32_core::WaitResult::kNothingCanCome; }
LONG switchDisplayMode(win32_core::DisplayModeRequest*) { return DISP_CHANGE_SUCCESSFUL; }
void* createGlContext(WindowRecord*) { return &token; }
bool makeGlCurrent(WindowRecord*, void*) { return true; }
void deleteGlContext(void*) {}
bool swapBuffers(WindowRecord*) { return true; }
void* createFont(const win32_core::FontRequest&) { return &token; }
void deleteFont(void*) {}

bool compileGlyphOutlines(void*, const win32_core::GlyphOutlineRequest& request,
                          GLYPHMETRICSFLOAT* metrics) {
    if (metrics != nullptr) {
        for (DWORD i = 0; i < request.count; ++i) metrics[i] = GLYPHMETRICSFLOAT{};
    }
    return true;
}

int messageBox(WindowRecord*, const char*, const char*, UINT, const win32_core::BoxButtons& buttons) {
    return buttons.ids[buttons.defaultIndex];
}

DWORD tickCount() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
}

const char* programName() { return "orvanth"; }

}  // namespace

namespace win32_core {

const Driver& nullDriver() {
    static const Driver table = [] {
        Driver null = {};
        null.startDisplay = startDisplay;
        null.frameOf = frameOf;
        null.screenSize = screenSize;
        null.createWindow = createWindow;
        null.showWindow = showWindow;
        null.clientArea = clientArea;
        null.systemCommand = systemCommand;
        null.destroyWindow = destroyWindow;
        null.allowScreenSaver = allowScreenSaver;
        null.showCursor = showCursor;
        null.pumpEvents = pumpEvents;
        null.waitForEvents = waitForEvents;
        null.switchDisplayMode = switchDisplayMode;
        null.createGlContext = createGlContext;
        null.makeGlCurrent = makeGlCurrent;
        null.deleteGlContext = deleteGlContext;
        null.swapBuffers = swapBuffers;
        null.createFont = createFont;
        null.deleteFont = deleteFont;
        null.compileGlyphOutlines = compileGlyphOutlines;
        null.messageBox = messageBox;
        null.tickCount = tickCount;
        null.programName = programName;
        return null;
    }();
    return table;
}

}  // namespace win32_core
