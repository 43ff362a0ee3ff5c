// Message queues and the translation of SDL events into window messages.
//
// Each window has its own FIFO queue; messages posted to no window go to the
// thread's queue. Taking a message first turns all pending SDL events into
// messages, so input and window events line up behind what was posted before
// them, and it never waits. Every queue has a fixed size so that the frame
// loop's posting and taking do not allocate.
#include "platform/sdl/window_records.h"

namespace {

using sdl_layer::MessageQueue;
using sdl_layer::QueuedMessage;
using sdl_layer::WindowRecord;

MessageQueue threadQueue = {};
std::uint64_t nextOrder = 0;
// nextOrder as it stood at the last look into the queues: WaitMessage waits
// for anything newer, as the real platform's does.
std::uint64_t seenOrder = 0;

// Buttons held, as the latest mouse event left them; SDL's own state may
// already be ahead of the event being translated.
Uint32 heldButtons = 0;

constexpr DWORD kKeyAltDown = 1u << 29;
constexpr DWORD kKeyWasDown = 1u << 30;
constexpr DWORD kKeyReleased = 1u << 31;

bool push(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (queue.count == sdl_layer::kQueueCapacity) return false;
    QueuedMessage& item = queue.items[(queue.head + queue.count) % sdl_layer::kQueueCapacity];
    item.msg.hwnd = hwnd;
    item.msg.message = message;
    item.msg.wParam = wParam;
    item.msg.lParam = lParam;
    item.msg.time = GetTickCount();
    item.msg.pt = POINT{0, 0};
    item.order = nextOrder++;
    ++queue.count;
    return true;
}

QueuedMessage& itemAt(MessageQueue& queue, std::size_t index) {
    return queue.items[(queue.head + index) % sdl_layer::kQueueCapacity];
}

void removeAt(MessageQueue& queue, std::size_t index) {
    if (index == 0) {
        queue.head = (queue.head + 1) % sdl_layer::kQueueCapacity;
    } else {
        for (std::size_t i = index; i + 1 < queue.count; ++i) itemAt(queue, i) = itemAt(queue, i + 1);
    }
    --queue.count;
}

struct Found {
    MessageQueue* queue;
    std::size_t index;
    std::uint64_t order;
};

// The oldest message of the queue within the filter; 0, 0 takes every message.
void considerQueue(MessageQueue& queue, UINT filterMin, UINT filterMax, Found& best) {
    const bool filtered = filterMin != 0 || filterMax != 0;
    for (std::size_t i = 0; i < queue.count; ++i) {
        const QueuedMessage& item = itemAt(queue, i);
        if (filtered && (item.msg.message < filterMin || item.msg.message > filterMax)) continue;
        if (best.queue == nullptr || item.order < best.order) best = Found{&queue, i, item.order};
        return;
    }
}

WPARAM mouseKeyBits() {
    WPARAM bits = 0;
    if (heldButtons & SDL_BUTTON_LMASK) bits |= MK_LBUTTON;
    if (heldButtons & SDL_BUTTON_RMASK) bits |= MK_RBUTTON;
    if (heldButtons & SDL_BUTTON_MMASK) bits |= MK_MBUTTON;
    const SDL_Keymod modifiers = SDL_GetModState();
    if (modifiers & KMOD_SHIFT) bits |= MK_SHIFT;
    if (modifiers & KMOD_CTRL) bits |= MK_CONTROL;
    return bits;
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* window = sdl_layer::windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    const Uint32 flags = SDL_GetWindowFlags(window->sdlWindow);
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A minimised window reports its size with the restore.
            if (flags & SDL_WINDOW_MINIMIZED) return;
            sdl_layer::postToWindow(window, WM_SIZE,
                                    (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                                    MAKELPARAM(event.data1, event.data2));
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            sdl_layer::postToWindow(window, WM_SIZE, SIZE_MINIMIZED, 0);
            return;
        case SDL_WINDOWEVENT_MAXIMIZED:
            sdl_layer::postToWindow(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(width, height));
            return;
        case SDL_WINDOWEVENT_RESTORED:
            sdl_layer::postToWindow(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
            return;
        case SDL_WINDOWEVENT_CLOSE:
            sdl_layer::postToWindow(window, WM_CLOSE, 0, 0);
            return;
        default:
            return;
    }
}

void translateKeyEvent(const SDL_KeyboardEvent& event) {
    WindowRecord* window = sdl_layer::windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    const int key = sdl_layer::virtualKeyOf(event.keysym.sym, event.keysym.scancode);
    if (key == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    // Alt with Control is AltGr typing a character, not a system key.
    const bool altHeld = (event.keysym.mod & KMOD_ALT) != 0 && (event.keysym.mod & KMOD_CTRL) == 0;
    const bool system = altHeld || key == VK_MENU || key == VK_F10;
    DWORD bits = 1;  // repeat count
    if (altHeld || key == VK_MENU) bits |= kKeyAltDown;
    if (!down || event.repeat != 0) bits |= kKeyWasDown;
    if (!down) bits |= kKeyReleased;
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    sdl_layer::postToWindow(window, message, static_cast<WPARAM>(key), static_cast<LPARAM>(bits));
}

void translateMouseMotion(const SDL_MouseMotionEvent& event) {
    heldButtons = event.state;
    WindowRecord* window = sdl_layer::windowFromSdlId(event.windowID);
    if (window == nullptr) return;
    if (window->nativeWindow == 0) {
        sdl_layer::postToWindow(window, WM_MOUSEMOVE, mouseKeyBits(), MAKELPARAM(event.x, event.y));
        return;
    }
    // Not captured: moves arrive only over the client area. While a button
    // is held SDL reports a pointer outside at the window's edge, and a
    // button released outside may never be reported at all, so a drag asks
    // the server where the pointer is and what is held.
    if (!sdl_layer::insideClientArea(window, event.x, event.y)) return;
    if (sdl_layer::nativeHeldButtons() != 0) {
        int x = 0;
        int y = 0;
        const Uint32 real = SDL_GetGlobalMouseState(&x, &y);
        sdl_layer::setNativeHeldButtons(((real & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) |
                                        ((real & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0) |
                                        ((real & SDL_BUTTON_MMASK) ? MK_MBUTTON : 0));
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(window->sdlWindow, &left, &top);
        if (!sdl_layer::insideClientArea(window, x - left, y - top)) return;
    }
    const WPARAM buttons = sdl_layer::nativeHeldButtons() | (mouseKeyBits() & (MK_SHIFT | MK_CONTROL));
    sdl_layer::postToWindow(window, WM_MOUSEMOVE, buttons, MAKELPARAM(event.x, event.y));
}

// Where the window's buttons come from X events, SDL's own are not used.
void translateMouseButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    UINT message = 0;
    switch (event.button) {
        case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: return;
    }
    if (down) {
        heldButtons |= SDL_BUTTON(event.button);
    } else {
        heldButtons &= ~SDL_BUTTON(event.button);
    }
    WindowRecord* window = sdl_layer::windowFromSdlId(event.windowID);
    if (window == nullptr || window->nativeWindow != 0) return;
    sdl_layer::postToWindow(window, message, mouseKeyBits(), MAKELPARAM(event.x, event.y));
}

void translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: translateWindowEvent(event.window); return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: translateKeyEvent(event.key); return;
        case SDL_MOUSEMOTION: translateMouseMotion(event.motion); return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: translateMouseButton(event.button); return;
        case SDL_SYSWMEVENT: sdl_layer::translateNativeEvent(event.syswm.msg); return;
        // SDL_QUIT is not the program's business: closing goes through WM_CLOSE.
        default: return;
    }
}

}  // namespace

namespace sdl_layer {

bool postToWindow(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam) {
    return push(window->queue, handleOf(window), message, wParam, lParam);
}

void pumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) translate(event);
}

}  // namespace sdl_layer

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == nullptr) return push(threadQueue, nullptr, message, wParam, lParam) ? TRUE : FALSE;
    WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    return sdl_layer::postToWindow(window, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage) {
    if (msg == nullptr) return FALSE;
    sdl_layer::pumpEvents();
    seenOrder = nextOrder;

    Found best = {nullptr, 0, 0};
    if (hwnd == nullptr) {
        // Any window's messages and the thread's, oldest first.
        for (WindowRecord* window : sdl_layer::liveWindows) {
            if (window != nullptr) considerQueue(window->queue, filterMin, filterMax, best);
        }
        considerQueue(threadQueue, filterMin, filterMax, best);
    } else if (hwnd == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        considerQueue(threadQueue, filterMin, filterMax, best);
    } else {
        WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
        if (window == nullptr) return FALSE;
        considerQueue(window->queue, filterMin, filterMax, best);
    }
    if (best.queue == nullptr) return FALSE;
    *msg = itemAt(*best.queue, best.index).msg;
    if ((removeMessage & PM_REMOVE) != 0) removeAt(*best.queue, best.index);
    return TRUE;
}

BOOL WaitMessage() {
    sdl_layer::pumpEvents();
    while (nextOrder == seenOrder) {
        // Without a display no event can come; only posts could, and they
        // cannot arrive while this thread waits.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return TRUE;
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) return FALSE;
        translate(event);
        sdl_layer::pumpEvents();
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    WindowRecord* window = sdl_layer::windowFromHandle(msg->hwnd);
    if (window == nullptr) return 0;
    return window->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
