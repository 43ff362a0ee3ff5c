// Message queues: posting, taking and dispatching, PeekMessageA and
// WaitMessage over the driver's events, and the tick count.
//
// Taking a message first turns the driver's pending events into messages,
// so that input lines up behind what was posted before it.
#include <cstdlib>

#include "platform/core/core_state.h"

namespace {

using win32_core::MessageQueue;
using win32_core::QueuedMessage;
using win32_core::WindowRecord;
using win32_core::kQueueCapacity;
using win32_core::state;

// The queue is a ring: index counts from the oldest message at head, not from the start of items.
// An index equal to count names the first free slot, which is where postToQueue writes.
QueuedMessage& itemAt(MessageQueue& queue, std::size_t index) {
    return queue.items[(queue.head + index) % kQueueCapacity];
}

// Taking the oldest message only moves head on. From further in, each later message shifts one
// place towards the head, so the queue stays in posting order, which considerQueue relies on.
void removeAt(MessageQueue& queue, std::size_t index) {
    if (index == 0) {
        queue.head = (queue.head + 1) % kQueueCapacity;
    } else {
        for (std::size_t i = index; i + 1 < queue.count; ++i) itemAt(queue, i) = itemAt(queue, i + 1);
    }
    --queue.count;
}

// The best candidate so far, with queue null until there is one. The index counts from head, so it
// holds only while that queue is left unchanged.
struct Found {
    MessageQueue* queue;
    std::size_t index;
    std::uint64_t order;
};

// The oldest message of the queue within the filter; 0, 0 takes every message.
void considerQueue(MessageQueue& queue, UINT filterMin, UINT filterMax, Found& best) {
    const bool filtered = filterMin != 0 || filterMax != 0;
    // Order numbers rise from head to tail, so the first message that passes the filter is the
    // queue's oldest match and the search can stop there. With orders 4 and 9 in one queue and 6
    // in another, 4 wins; if the filter refuses 4, then 6 wins over 9.
    for (std::size_t i = 0; i < queue.count; ++i) {
        const QueuedMessage& item = itemAt(queue, i);
        if (filtered && (item.msg.message < filterMin || item.msg.message > filterMax)) continue;
        if (best.queue == nullptr || item.order < best.order) best = Found{&queue, i, item.order};
        return;
    }
}

bool takeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    win32_core::CoreState& core = state();
    // Every look counts, even one that finds nothing, is filtered or leaves its message queued.
    // WaitMessage then waits for something posted after this point, not for what was already
    // there.
    core.seenOrder = core.nextOrder;
    Found best = {nullptr, 0, 0};
    if (hwnd == nullptr) {
        // Any window's messages and the thread's, oldest first.
        for (WindowRecord* window : core.windows) {
            if (window != nullptr) considerQueue(window->queue, filterMin, filterMax, best);
        }
        considerQueue(core.threadQueue, filterMin, filterMax, best);
    } else if (hwnd == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        considerQueue(core.threadQueue, filterMin, filterMax, best);
    } else {
        WindowRecord* window = win32_core::windowFromHandle(hwnd);
        if (window == nullptr) return false;
        considerQueue(window->queue, filterMin, filterMax, best);
    }
    if (best.queue == nullptr) return false;
    *msg = itemAt(*best.queue, best.index).msg;
    // The message has to be copied out first, since removal can overwrite its slot with the next
    // one.
    if (remove) removeAt(*best.queue, best.index);
    return true;
}

bool postedSinceLastLook() { return state().nextOrder != state().seenOrder; }

}  // namespace

namespace win32_core {

// The caller sets the limit, which must not exceed kQueueCapacity: beyond that, the free slot
// would wrap round onto the oldest message.
bool postToQueue(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::size_t capacity) {
    if (queue.count >= capacity) {
        // Said once per filling, not for every message refused after it.
        if (!queue.reportedFull) reportFailure("PostMessageA", "the message queue is full");
        queue.reportedFull = true;
        return false;
    }
    // A post that fits ends the full spell, so the next refusal is reported again.
    queue.reportedFull = false;
    QueuedMessage& item = itemAt(queue, queue.count);
    item.msg.hwnd = hwnd;
    item.msg.message = message;
    item.msg.wParam = wParam;
    item.msg.lParam = lParam;
    item.msg.time = driver().tickCount();
    item.msg.pt = POINT{0, 0};
    // One counter serves all queues, which lets takeMessage compare ages across them. Raising it
    // is also what postedSinceLastLook notices.
    item.order = state().nextOrder++;
    ++queue.count;
    return true;
}

// Calls the procedure at once and returns its result, so it overtakes anything still queued. The
// window must not be null.
LRESULT sendMessage(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window->procedure(handleOf(window), message, wParam, lParam);
}

bool postInput(WindowRecord* window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageQueue& queue = window->queue;
    // As on Windows, at most one move is pending, for the latest position.
    if (message == WM_MOUSEMOVE && queue.count > 0) {
        // Only the last message may be merged, so a move never slips past a click. Move, button
        // down, move to 12,12, move to 15,15 leaves three messages, the last at 15,15. A merged
        // move keeps its order number and needs no free slot.
        QueuedMessage& last = itemAt(queue, queue.count - 1);
        if (last.msg.message == WM_MOUSEMOVE) {
            last.msg.wParam = wParam;
            last.msg.lParam = lParam;
            last.msg.time = driver().tickCount();
            return true;
        }
    }
    return postToQueue(queue, handleOf(window), message, wParam, lParam, kQueueCapacity);
}

}  // namespace win32_core

using win32_core::arg;
using win32_core::observe;

// A null msg is still observed, but returns before events are pumped or the look is counted.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage) {
    if (observe("PeekMessageA", {arg(hwnd), static_cast<std::intptr_t>(filterMin),
                                 static_cast<std::intptr_t>(filterMax),
                                 static_cast<std::intptr_t>(removeMessage)}) ||
        msg == nullptr) {
        return FALSE;
    }
    win32_core::driver().pumpEvents();
    return takeMessage(msg, hwnd, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0) ? TRUE
                                                                                            : FALSE;
}

BOOL WaitMessage() {
    if (observe("WaitMessage", {})) return FALSE;
    const win32_core::Driver& driver = win32_core::driver();
    driver.pumpEvents();
    // Waking is no proof of a message, so kEvents only leaves the switch and the counters are
    // compared again. If the last look saw 7 and one post has made it 8, there is no wait at all.
    while (!postedSinceLastLook()) {
        switch (driver.waitForEvents()) {
            case win32_core::WaitResult::kEvents: break;
            // Returning here keeps a driver with no source of events, such as the null driver,
            // from waiting for ever.
            case win32_core::WaitResult::kNothingCanCome: return TRUE;
            case win32_core::WaitResult::kFailed: return FALSE;
        }
    }
    return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (observe("PostMessageA", {arg(hwnd), static_cast<std::intptr_t>(message),
                                 static_cast<std::intptr_t>(wParam), lParam})) {
        return FALSE;
    }
    // Without a window the message goes to the thread's queue, where a look for one particular
    // window will not find it.
    if (hwnd == nullptr) {
        return win32_core::postToQueue(state().threadQueue, nullptr, message, wParam, lParam,
                                       win32_core::kPostedCapacity)
                   ? TRUE
                   : FALSE;
    }
    WindowRecord* window = win32_core::windowFromHandle(hwnd);
    if (window == nullptr) return FALSE;
    return win32_core::postToQueue(window->queue, hwnd, message, wParam, lParam,
                                   win32_core::kPostedCapacity)
               ? TRUE
               : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) {
        observe("DispatchMessageA", {0, 0, 0, 0});
        return 0;
    }
    if (observe("DispatchMessageA", {arg(msg->hwnd), static_cast<std::intptr_t>(msg->message),
                                     static_cast<std::intptr_t>(msg->wParam), msg->lParam})) {
        return 0;
    }
    // The handle is looked up afresh, because the window may have gone since the message was
    // taken; the message is then dropped with result 0.
    WindowRecord* window = win32_core::windowFromHandle(msg->hwnd);
    if (window == nullptr) return 0;
    return window->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
