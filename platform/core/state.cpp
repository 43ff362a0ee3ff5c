// The bottom of the core: its state record, the handles, the failure lines
// and the test controls.
#include <cstdio>
#include <cstring>

#include "platform/core/core_state.h"

namespace win32_core {

CoreState& state() {
    // Made on first use, so that no other static initialiser can see it
    // unmade; zero-filled like the real platform's empty tables.
    static CoreState core{};
    return core;
}

const Driver& driver() {
    static const Driver& linked = platformDriver();
    return linked;
}

std::uintptr_t newHandle() {
    // Above 64 KiB, so that no handle looks like an atom, and never reused,
    // so that a handle kept after its object went stays refused.
    CoreState& core = state();
    if (core.nextHandle == 0) core.nextHandle = 0x10000;
    core.nextHandle += 4;
    return core.nextHandle;
}

bool observe(const char* name, std::initializer_list<std::intptr_t> args,
             std::initializer_list<const char*> texts, const void* record) {
    const CallObserver* observer = state().observer;
    return observer != nullptr && observer->call(name, args, texts, record);
}

WindowRecord* const* windows() { return state().windows; }

WindowRecord* newestWindow() {
    // Handles only grow, so the newest window has the largest.
    WindowRecord* newest = nullptr;
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && (newest == nullptr || window->handle > newest->handle)) {
            newest = window;
        }
    }
    return newest;
}

HWND handleOf(const WindowRecord* window) { return reinterpret_cast<HWND>(window->handle); }

WindowRecord* windowFromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    const auto handle = reinterpret_cast<std::uintptr_t>(hwnd);
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && window->handle == handle) return window;
    }
    return nullptr;
}

void reportFailure(const char* call, const char* cause) {
    std::fprintf(stderr, "%s: %s: %s\n", driver().programName(), call, cause);
    std::fflush(stderr);
}

void setCallObserver(const CallObserver* observer) { state().observer = observer; }

void setPixelFormatNumber(int number) { state().pixelFormatNumber = number; }

void resetState() {
    CoreState& core = state();
    for (WindowRecord*& window : core.windows) {
        delete window;
        window = nullptr;
    }
    const CallObserver* observer = core.observer;
    const std::uintptr_t nextHandle = core.nextHandle;
    const int pixelFormatNumber = core.pixelFormatNumber;
    // Every other field back to the zero of a fresh start; handles go on
    // counting, so that none of before the reset is taken for a new one.
    std::memset(static_cast<void*>(&core), 0, sizeof core);
    core.observer = observer;
    core.nextHandle = nextHandle;
    core.pixelFormatNumber = pixelFormatNumber;
}

CoreFigures figures() {
    const CoreState& core = state();
    CoreFigures result = {};
    result.deviceContextsInUse = core.deviceContextsInUse;
    result.glContexts = glContextCount();
    result.cursorCounter = core.cursorCounter;
    result.currentContext = reinterpret_cast<HGLRC>(core.currentContext);
    return result;
}

std::size_t queuedMessageCount(HWND hwnd) {
    if (hwnd == nullptr) return state().threadQueue.count;
    WindowRecord* window = windowFromHandle(hwnd);
    return window != nullptr ? window->queue.count : 0;
}

}  // namespace win32_core
