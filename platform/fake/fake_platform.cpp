// The recording core of the fake platform. The shell's test helper extends it
// with the remaining operations.
#include "platform/fake/fake_platform.h"

#include <deque>
#include <map>

namespace {

std::vector<fake::Call> callLog;
std::map<HWND, std::deque<MSG>> queues;

void record(const char* name, std::vector<std::intptr_t> args,
            std::vector<std::string> texts = {}) {
    callLog.push_back({name, std::move(args), std::move(texts)});
}

}  // namespace

namespace fake {

void reset() {
    callLog.clear();
    queues.clear();
}

const std::vector<Call>& calls() { return callLog; }

std::vector<Call> callsNamed(const std::string& name) {
    std::vector<Call> out;
    for (const Call& call : callLog)
        if (call.name == name) out.push_back(call);
    return out;
}

std::vector<std::string> callNames() {
    std::vector<std::string> out;
    for (const Call& call : callLog) out.push_back(call.name);
    return out;
}

}  // namespace fake

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    record("PostMessageA", {reinterpret_cast<std::intptr_t>(hwnd), static_cast<std::intptr_t>(message),
                            static_cast<std::intptr_t>(wParam), lParam});
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    queues[hwnd].push_back(msg);
    return TRUE;
}
