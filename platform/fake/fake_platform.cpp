// The fake platform: the Win32 core over the null driver, with the test
// controls. Every call the core takes is logged, in order, through the
// core's call observer, and may be made to fail; the driver's answers (boxes,
// display modes, tick counts, the wait) come from the test's script. The
// queues, the default window procedure and the rest are the core's own, the
// code Linux and browser users run.
#include "platform/fake/fake_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "platform/core/test_controls.h"

namespace {

// Everything the fake keeps between calls. A reset is a fresh record, so no
// field can be forgotten there.
struct FakeState {
    std::vector<fake::Call> callLog;
    std::vector<HWND> windowOrder;

    // The test's script.
    std::deque<int> messageBoxAnswers;
    std::map<std::string, std::deque<int>> scheduledFailures;
    std::set<std::string> failingNames;
    bool refuseModes = false;
    std::deque<DWORD> tickScript;
    std::function<void()> waitAction;
    bool haveDefaultResult = false;
    LRESULT defaultResult = 0;
    DWORD tickNow = 0;

    WNDCLASSEXA lastClass{};
    DEVMODEA lastMode{};
    PIXELFORMATDESCRIPTOR lastRequest{};
};

FakeState state;

bool fails(const std::string& name) {
    if (state.failingNames.count(name)) return true;
    auto found = state.scheduledFailures.find(name);
    if (found == state.scheduledFailures.end() || found->second.empty()) return false;
    if (found->second.front() == 0) {
        found->second.pop_front();
        return true;
    }
    --found->second.front();
    return false;
}

// The records some calls are given, kept as they were at the call.
void keepRecord(const std::string& name, const void* record) {
    if (record == nullptr) return;
    if (name == "RegisterClassExA") {
        state.lastClass = *static_cast<const WNDCLASSEXA*>(record);
    } else if (name == "ChangeDisplaySettingsA") {
        state.lastMode = *static_cast<const DEVMODEA*>(record);
    } else if (name == "ChoosePixelFormat") {
        state.lastRequest = *static_cast<const PIXELFORMATDESCRIPTOR*>(record);
    }
}

// A class may be named by its atom in place of the text's pointer: that is
// no text to read.
std::string recordedText(const char* text) {
    if (text == nullptr) return "<null>";
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(text);
    if (value < 0x10000) return "#" + std::to_string(value);
    return text;
}

bool observeCall(const char* name, std::initializer_list<std::intptr_t> args,
                 std::initializer_list<const char*> texts, const void* record) {
    fake::Call call{name, std::vector<std::intptr_t>(args), {}};
    for (const char* text : texts) call.texts.push_back(recordedText(text));
    state.callLog.push_back(std::move(call));
    keepRecord(name, record);
    if (std::strcmp(name, "GetTickCount") == 0 && !state.tickScript.empty()) {
        state.tickNow = state.tickScript.front();
        state.tickScript.pop_front();
    }
    return fails(name);
}

bool scriptedDefaultResult(LRESULT* result) {
    if (!state.haveDefaultResult) return false;
    *result = state.defaultResult;
    return true;
}

const win32_core::CallObserver kObserver = {observeCall, scriptedDefaultResult};
// Watching from the start, before the first call of any test. The one pixel
// format has a number no caller could guess, so that passing the chosen one
// on is checked.
const bool observing =
    (win32_core::setCallObserver(&kObserver), win32_core::setPixelFormatNumber(7), true);

bool anythingQueued() {
    if (win32_core::queuedMessageCount(nullptr) > 0) return true;
    for (std::size_t i = 0; i < win32_core::kMaxWindows; ++i) {
        const win32_core::WindowRecord* window = win32_core::windows()[i];
        if (window != nullptr && window->queue.count > 0) return true;
    }
    return false;
}

// ------------------------------------------------------- the scripted driver

bool createWindow(win32_core::WindowRecord* window, const win32_core::NativeWindowRequest& request) {
    state.windowOrder.push_back(win32_core::handleOf(window));
    return win32_core::nullDriver().createWindow(window, request);
}

// What the user does while the program waits is the test's action; a wait
// that nothing could ever end would hang the test, so it ends the test program.
win32_core::WaitResult waitForEvents() {
    if (state.waitAction) state.waitAction();
    if (!anythingQueued()) {
        std::fprintf(stderr, "fake platform: WaitMessage with nothing queued would never return\n");
        std::abort();
    }
    return win32_core::WaitResult::kNothingCanCome;
}

LONG switchDisplayMode(win32_core::DisplayModeRequest* mode) {
    if (mode != nullptr && state.refuseModes) return DISP_CHANGE_BADMODE;
    return DISP_CHANGE_SUCCESSFUL;
}

int messageBox(win32_core::WindowRecord*, const char*, const char*, UINT,
               const win32_core::BoxButtons& buttons) {
    if (state.messageBoxAnswers.empty()) return buttons.ids[buttons.defaultIndex];
    const int answer = state.messageBoxAnswers.front();
    state.messageBoxAnswers.pop_front();
    return answer;
}

DWORD tickCount() { return state.tickNow; }

const char* programName() { return "fake platform"; }

}  // namespace

const win32_core::Driver& win32_core::platformDriver() {
    static const Driver table = [] {
        Driver scripted = nullDriver();
        scripted.createWindow = createWindow;
        scripted.waitForEvents = waitForEvents;
        scripted.switchDisplayMode = switchDisplayMode;
        scripted.messageBox = messageBox;
        scripted.tickCount = tickCount;
        scripted.programName = programName;
        return scripted;
    }();
    return table;
}

namespace fake {

void reset() {
    (void)observing;
    win32_core::resetState();
    state = FakeState{};
}

void clearCalls() { state.callLog.clear(); }

const std::vector<Call>& calls() { return state.callLog; }

std::vector<Call> callsNamed(const std::string& name) {
    std::vector<Call> out;
    for (const Call& call : state.callLog)
        if (call.name == name) out.push_back(call);
    return out;
}

std::vector<std::string> callNames() {
    std::vector<std::string> out;
    for (const Call& call : state.callLog) out.push_back(call.name);
    return out;
}

std::vector<std::string> callNamesAmong(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const Call& call : state.callLog)
        for (const std::string& name : names)
            if (call.name == name) {
                out.push_back(call.name);
                break;
            }
    return out;
}

void note(const std::string& name, std::vector<std::intptr_t> args) {
    state.callLog.push_back({name, std::move(args), {}});
}

void queueMessageBoxAnswer(int answer) { state.messageBoxAnswers.push_back(answer); }

void failNext(const std::string& name, int callsToSkip) {
    state.scheduledFailures[name].push_back(callsToSkip);
}

void setFailing(const std::string& name, bool failing) {
    if (failing)
        state.failingNames.insert(name);
    else
        state.failingNames.erase(name);
}

void setRefuseDisplayModes(bool refuse) { state.refuseModes = refuse; }

void queueTickCounts(const std::vector<DWORD>& ticks) {
    state.tickScript.insert(state.tickScript.end(), ticks.begin(), ticks.end());
}

void setTickCount(DWORD now) { state.tickNow = now; }

void advanceTickCount(DWORD milliseconds) { state.tickNow += milliseconds; }

void setWaitMessageAction(std::function<void()> action) { state.waitAction = std::move(action); }

void setDefaultWindowProcResult(LRESULT result) {
    state.haveDefaultResult = true;
    state.defaultResult = result;
}

void queueMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (win32_core::WindowRecord* window = win32_core::windowFromHandle(hwnd)) {
        win32_core::postInput(window, message, wParam, lParam);
    }
}

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    win32_core::WindowRecord* window = win32_core::windowFromHandle(hwnd);
    return window != nullptr ? win32_core::sendMessage(window, message, wParam, lParam) : 0;
}

std::vector<HWND> createdWindows() { return state.windowOrder; }

bool windowExists(HWND hwnd) { return win32_core::windowFromHandle(hwnd) != nullptr; }

std::size_t queuedMessageCount(HWND hwnd) { return win32_core::queuedMessageCount(hwnd); }

WNDCLASSEXA lastWindowClass() { return state.lastClass; }
DEVMODEA lastDisplayMode() { return state.lastMode; }
PIXELFORMATDESCRIPTOR lastPixelFormatRequest() { return state.lastRequest; }

bool displayModeSwitched() { return win32_core::displaySwitched(nullptr, nullptr); }
int cursorDisplayCount() { return win32_core::figures().cursorCounter; }
HGLRC currentContext() { return win32_core::figures().currentContext; }
int liveDeviceContexts() { return win32_core::figures().deviceContextsInUse; }
int liveGlContexts() { return win32_core::figures().glContexts; }

}  // namespace fake
