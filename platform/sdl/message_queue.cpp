// Message queues: posting, taking and dispatching, and the tick count their
// messages are stamped with.
//
// [X] one FIFO queue per window and one for the thread (posts to no window)
// [X] PostMessageA to a window, or to the thread with a null window; a
//     full queue refuses posts, while input keeps a reserve and moves coalesce
// [X] taking the oldest message of one queue, of the thread's (hwnd -1) or of
//     all (null), within a message filter; 0, 0 takes every message
// [X] DispatchMessageA calls the window's procedure and returns its result
// [ ] message time and point: time is the tick count, the point is (0, 0)
// [ ] sent messages across threads, PostThreadMessageA, GetMessageA
//
// Every queue has a fixed size so that the frame loop's posting and taking do
// not allocate; a full queue refuses the post, as Windows' does. Pumping SDL's
// events into the queues is the event pump's business (events.cpp), above.
#include "platform/sdl/layer.h"

namespace {

using sdl_layer::MessageQueue;
using sdl_layer::QueuedMessage;
using sdl_layer::WindowRecord;

bool push(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
          std::size_t capacity) {
    if (queue.count >= capacity) {
        // Said once per filling, not for every message refused after it.
        if (!queue.reportedFull) sdl_layer::reportFailure("PostMessageA", "the message queue is full");
        queue.reportedFull = true;
        return false;
    }
    queue.reportedFull = false;
    QueuedMessage& item = queue.items[(queue.head + queue.count) % sdl_layer::kQueueCapacity];
    item.msg.hwnd = hwnd;
    item.msg.message = message;
    item.msg.wParam = wParam;
    item.msg.lParam = lParam;
    item.msg.time = GetTickCount();
    item.msg.pt = POINT{0, 0};
    item.order = sdl_layer::state().nextOrder++;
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

}  // namespace

namespace sdl_layer {

LRESULT sendMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window->procedure(handleOf(window), message, wParam, lParam);
}

bool postToWindow(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageQueue& queue = window->queue;
    if (message == WM_MOUSEMOVE && queue.count > 0) {
        QueuedMessage& last = itemAt(queue, queue.count - 1);
        if (last.msg.message == WM_MOUSEMOVE) {
            last.msg.wParam = wParam;
            last.msg.lParam = lParam;
            last.msg.time = GetTickCount();
            return true;
        }
    }
    return push(queue, handleOf(window), message, wParam, lParam, kQueueCapacity);
}

bool takeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    LayerState& layer = state();
    layer.seenOrder = layer.nextOrder;
    Found best = {nullptr, 0, 0};
    if (hwnd == nullptr) {
        // Any window's messages and the thread's, oldest first.
        for (WindowRecord* window : layer.windows) {
            if (window != nullptr) considerQueue(window->queue, filterMin, filterMax, best);
        }
        considerQueue(layer.threadQueue, filterMin, filterMax, best);
    } else if (hwnd == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        considerQueue(layer.threadQueue, filterMin, filterMax, best);
    } else {
        WindowRecord* window = windowFromHandle(hwnd);
        if (window == nullptr) return false;
        considerQueue(window->queue, filterMin, filterMax, best);
    }
    if (best.queue == nullptr) return false;
    *msg = itemAt(*best.queue, best.index).msg;
    if (remove) removeAt(*best.queue, best.index);
    return true;
}

bool postedSinceLastLook() { return state().nextOrder != state().seenOrder; }

}  // namespace sdl_layer

using sdl_layer::state;

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == nullptr) {
        return push(state().threadQueue, nullptr, message, wParam, lParam,
                    sdl_layer::kPostedCapacity)
                   ? TRUE
                   : FALSE;
    }
    WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    return push(window->queue, hwnd, message, wParam, lParam, sdl_layer::kPostedCapacity) ? TRUE
                                                                                          : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    WindowRecord* window = sdl_layer::windowFromHandle(msg->hwnd);
    if (window == nullptr) return 0;
    return window->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// SDL's 32-bit millisecond counter, as Windows' wraps after 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(SDL_GetTicks64()); }
