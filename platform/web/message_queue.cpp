// Message queues: posting, taking and dispatching, and the tick count.
//
// [X] one FIFO queue per window and one for the thread (posts to no window)
// [X] PostMessageA to a window or to the thread; a full queue refuses posts,
//     while input keeps a reserve and moves coalesce
// [X] taking the oldest message of one queue, of the thread's (hwnd -1) or of
//     all (null), within a message filter; 0, 0 takes every message
// [X] DispatchMessageA calls the window's procedure and returns its result
// [X] GetTickCount: the page's monotonic clock, in milliseconds, as 32 bits
// [ ] message time and point: time is the tick count, the point is (0, 0)
// [ ] GetMessageA, PostThreadMessageA, messages sent across threads
#include <emscripten.h>

#include "platform/web/layer.h"

namespace {

using web_layer::MessageQueue;
using web_layer::QueuedMessage;
using web_layer::WindowRecord;

QueuedMessage& itemAt(MessageQueue& queue, std::size_t index) {
    return queue.items[(queue.head + index) % web_layer::kQueueCapacity];
}

bool push(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
          std::size_t capacity) {
    if (queue.count >= capacity) {
        if (!queue.reportedFull) web_layer::reportFailure("PostMessageA", "the message queue is full");
        queue.reportedFull = true;
        return false;
    }
    queue.reportedFull = false;
    QueuedMessage& item = itemAt(queue, queue.count);
    item.msg = MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    item.order = web_layer::state().nextOrder++;
    ++queue.count;
    return true;
}

void removeAt(MessageQueue& queue, std::size_t index) {
    if (index == 0) {
        queue.head = (queue.head + 1) % web_layer::kQueueCapacity;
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

namespace web_layer {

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

}  // namespace web_layer

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == nullptr) {
        return push(web_layer::state().threadQueue, nullptr, message, wParam, lParam,
                    web_layer::kPostedCapacity)
                   ? TRUE
                   : FALSE;
    }
    WindowRecord* window = web_layer::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    return push(window->queue, hwnd, message, wParam, lParam, web_layer::kPostedCapacity) ? TRUE
                                                                                          : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    WindowRecord* window = web_layer::windowFromHandle(msg->hwnd);
    if (window == nullptr) return 0;
    return window->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Milliseconds since the page began, wrapping at 32 bits as Windows' count does.
DWORD GetTickCount() {
    return static_cast<DWORD>(static_cast<std::uint64_t>(emscripten_get_now()));
}
