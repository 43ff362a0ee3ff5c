// The fake platform: every operation of platform/win32.h, recorded in order
// and answered from the test's script. It needs no display and makes no GL
// call, so that the shell tests run anywhere.
#include "platform/fake/fake_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "platform/creation_record.h"
#include "platform/window_frame.h"

namespace {

struct Queued {
    MSG msg;
    std::uint64_t sequence;
};

struct Window {
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool alive = true;
    bool shown = false;
    bool sizeReported = false;
    std::string className;
    std::map<int, LONG_PTR> longs;
};

// Everything the fake keeps between calls. A reset is a fresh record, so no
// field can be forgotten there.
struct FakeState {
    std::vector<fake::Call> callLog;

    // By name in lower case: class names ignore ASCII case.
    std::map<std::string, WNDPROC> classes;
    std::map<HWND, Window> windows;
    std::vector<HWND> windowOrder;
    std::map<HWND, std::deque<Queued>> queues;
    std::uint64_t nextSequence = 0;

    std::map<HDC, HWND> deviceContexts;
    std::set<HGLRC> glContexts;
    HGLRC current = nullptr;
    std::intptr_t nextHandle = 0;

    // The test's script.
    std::deque<int> messageBoxAnswers;
    std::map<std::string, std::deque<int>> scheduledFailures;
    std::set<std::string> failingNames;
    bool refuseModes = false;
    std::deque<DWORD> tickScript;
    std::function<void()> waitAction;
    LRESULT defaultResult = 0;

    bool modeSwitched = false;
    int cursorCount = 0;
    DWORD tickNow = 0;
    HGDIOBJ selectedObject = nullptr;

    WNDCLASSEXA lastClass{};
    DEVMODEA lastMode{};
    PIXELFORMATDESCRIPTOR lastRequest{};
};

FakeState state;

std::intptr_t handleArg(const void* handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::string text(const char* value) { return value ? std::string(value) : std::string("<null>"); }

void record(const char* name, std::vector<std::intptr_t> args,
            std::vector<std::string> texts = {}) {
    state.callLog.push_back({name, std::move(args), std::move(texts)});
}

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

// Handles of every kind come from one counter, so no two handles are equal.
template <typename Handle>
Handle newHandle(std::intptr_t kindBase) {
    ++state.nextHandle;
    return reinterpret_cast<Handle>(kindBase + state.nextHandle);
}

Window* findWindow(HWND hwnd) {
    auto found = state.windows.find(hwnd);
    if (found == state.windows.end() || !found->second.alive) return nullptr;
    return &found->second;
}

LRESULT deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = findWindow(hwnd);
    if (!window || !window->procedure) return 0;
    return window->procedure(hwnd, message, wParam, lParam);
}

void enqueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = state.tickNow;
    state.queues[hwnd].push_back({msg, state.nextSequence++});
}

bool anythingQueued() {
    for (const auto& entry : state.queues)
        if (!entry.second.empty()) return true;
    return false;
}

std::string classKey(const char* name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// As many posts as the Linux layer's queue takes.
constexpr std::size_t kPostedCapacity = 1024;

bool passesFilter(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

}  // namespace

namespace fake {

void reset() { state = FakeState{}; }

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

void setDefaultWindowProcResult(LRESULT result) { state.defaultResult = result; }

void queueMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    enqueue(hwnd, message, wParam, lParam);
}

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return deliver(hwnd, message, wParam, lParam);
}

std::vector<HWND> createdWindows() { return state.windowOrder; }

bool windowExists(HWND hwnd) { return findWindow(hwnd) != nullptr; }

std::size_t queuedMessageCount(HWND hwnd) {
    auto found = state.queues.find(hwnd);
    return found == state.queues.end() ? 0 : found->second.size();
}

WNDCLASSEXA lastWindowClass() { return state.lastClass; }
DEVMODEA lastDisplayMode() { return state.lastMode; }
PIXELFORMATDESCRIPTOR lastPixelFormatRequest() { return state.lastRequest; }

bool displayModeSwitched() { return state.modeSwitched; }
int cursorDisplayCount() { return state.cursorCount; }
HGLRC currentContext() { return state.current; }
int liveDeviceContexts() { return static_cast<int>(state.deviceContexts.size()); }
int liveGlContexts() { return static_cast<int>(state.glContexts.size()); }

}  // namespace fake

// ------------------------------------------------------------- user interface

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    record("MessageBoxA", {handleArg(owner), static_cast<std::intptr_t>(type)},
           {::text(text), ::text(caption)});
    if (fails("MessageBoxA")) return 0;
    if (!state.messageBoxAnswers.empty()) {
        const int answer = state.messageBoxAnswers.front();
        state.messageBoxAnswers.pop_front();
        return answer;
    }
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass) {
        record("RegisterClassExA", {0});
        return 0;
    }
    const WNDCLASSEXA& c = *windowClass;
    record("RegisterClassExA",
           {static_cast<std::intptr_t>(c.cbSize), static_cast<std::intptr_t>(c.style),
            reinterpret_cast<std::intptr_t>(c.lpfnWndProc), c.cbClsExtra, c.cbWndExtra,
            handleArg(c.hInstance), handleArg(c.hIcon), handleArg(c.hCursor),
            handleArg(c.hbrBackground), handleArg(c.hIconSm)},
           {text(c.lpszMenuName), text(c.lpszClassName)});
    state.lastClass = c;
    if (fails("RegisterClassExA")) return 0;
    // The platform refuses a record whose size field is not its own size.
    if (c.cbSize != sizeof(WNDCLASSEXA) || !c.lpszClassName || !c.lpfnWndProc) return 0;
    if (state.classes.count(classKey(c.lpszClassName))) return 0;
    state.classes[classKey(c.lpszClassName)] = c.lpfnWndProc;
    return static_cast<ATOM>(0xC000 + state.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    record("UnregisterClassA", {handleArg(instance)}, {text(className)});
    if (fails("UnregisterClassA") || !className) return FALSE;
    // A class stays while windows of it exist.
    for (const auto& entry : state.windows)
        if (entry.second.alive && entry.second.className == classKey(className)) return FALSE;
    return state.classes.erase(classKey(className)) ? TRUE : FALSE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    record("LoadCursorA", {handleArg(instance), reinterpret_cast<std::intptr_t>(cursorName)});
    if (fails("LoadCursorA")) return nullptr;
    return reinterpret_cast<HCURSOR>(0x7F000 + reinterpret_cast<std::intptr_t>(cursorName));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        record("AdjustWindowRectEx", {0, 0, 0, 0, static_cast<std::intptr_t>(style), menu,
                                      static_cast<std::intptr_t>(exStyle)});
        return FALSE;
    }
    record("AdjustWindowRectEx", {rect->left, rect->top, rect->right, rect->bottom,
                                  static_cast<std::intptr_t>(style), menu,
                                  static_cast<std::intptr_t>(exStyle)});
    if (fails("AdjustWindowRectEx")) return FALSE;
    // The layer's frame, which CreateWindowExA takes off again.
    const window_frame::Frame frame = window_frame::frameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

namespace {

void reportSize(HWND hwnd) {
    Window* window = findWindow(hwnd);
    if (!window) return;
    window->sizeReported = true;
    deliver(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->clientWidth, window->clientHeight));
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    record("CreateWindowExA",
           {static_cast<std::intptr_t>(exStyle), static_cast<std::intptr_t>(style), x, y, width,
            height, handleArg(parent), handleArg(menu), handleArg(instance), handleArg(param)},
           {text(className), text(windowName)});
    if (fails("CreateWindowExA") || !className) return nullptr;
    auto found = state.classes.find(classKey(className));
    if (found == state.classes.end()) return nullptr;

    HWND hwnd = newHandle<HWND>(0x10000);
    Window& window = state.windows[hwnd];
    window.procedure = found->second;
    window.className = found->first;
    window.style = style;
    const window_frame::Frame frame = window_frame::frameOf(style);
    window.clientWidth = width - frame.left - frame.right;
    window.clientHeight = height - frame.top - frame.bottom;
    state.windowOrder.push_back(hwnd);

    CREATESTRUCTA create = creationRecord(exStyle, className, windowName, style, x, y, width,
                                          height, parent, menu, instance, param);
    if (deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        deliver(hwnd, WM_DESTROY, 0, 0);
        state.windows[hwnd].alive = false;
        return nullptr;
    }
    // A popup learns its size inside CreateWindowExA, a framed window when
    // first shown.
    if (style & WS_POPUP) reportSize(hwnd);
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    record("ShowWindow", {handleArg(hwnd), showCommand});
    Window* window = findWindow(hwnd);
    if (fails("ShowWindow") || !window) return FALSE;
    const BOOL wasShown = window->shown ? TRUE : FALSE;
    window->shown = showCommand != SW_HIDE;
    if (window->shown && !wasShown) {
        // Showing activates, before the size is told; showing again after a
        // hide tells no size. The screen saver question comes with the show,
        // as in the Linux layer.
        deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
        if (findWindow(hwnd) && !findWindow(hwnd)->sizeReported) reportSize(hwnd);
        deliver(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    } else if (!window->shown && wasShown) {
        deliver(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    return wasShown;
}

BOOL DestroyWindow(HWND hwnd) {
    record("DestroyWindow", {handleArg(hwnd)});
    if (fails("DestroyWindow") || !findWindow(hwnd)) return FALSE;
    deliver(hwnd, WM_DESTROY, 0, 0);
    state.windows[hwnd].alive = false;
    state.queues.erase(hwnd);
    return TRUE;
}

namespace {

LONG_PTR setLong(const char* name, HWND hwnd, int index, LONG_PTR value) {
    record(name, {handleArg(hwnd), index, value});
    Window* window = findWindow(hwnd);
    if (fails(name) || !window) return 0;
    const LONG_PTR previous = window->longs[index];
    window->longs[index] = value;
    return previous;
}

LONG_PTR getLong(const char* name, HWND hwnd, int index) {
    record(name, {handleArg(hwnd), index});
    Window* window = findWindow(hwnd);
    if (fails(name) || !window) return 0;
    auto found = window->longs.find(index);
    return found == window->longs.end() ? 0 : found->second;
}

}  // namespace

// The 32-bit forms keep 32 bits only: a pointer stored through them comes
// back cut, exactly as on 64-bit Windows.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(setLong("SetWindowLongA", hwnd, index, value));
}

LONG GetWindowLongA(HWND hwnd, int index) {
    return static_cast<LONG>(getLong("GetWindowLongA", hwnd, index));
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return setLong("SetWindowLongPtrA", hwnd, index, value);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    return getLong("GetWindowLongPtrA", hwnd, index);
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage) {
    record("PeekMessageA", {handleArg(hwnd), static_cast<std::intptr_t>(filterMin),
                            static_cast<std::intptr_t>(filterMax),
                            static_cast<std::intptr_t>(removeMessage)});
    if (fails("PeekMessageA") || !msg) return FALSE;

    // The oldest matching message: of this window, or of any when no window is named.
    std::deque<Queued>* from = nullptr;
    std::deque<Queued>::iterator taken;
    for (auto& entry : state.queues) {
        if (hwnd && entry.first != hwnd) continue;
        for (auto it = entry.second.begin(); it != entry.second.end(); ++it) {
            if (!passesFilter(it->msg.message, filterMin, filterMax)) continue;
            if (!from || it->sequence < taken->sequence) {
                from = &entry.second;
                taken = it;
            }
            break;
        }
    }
    if (!from) return FALSE;
    *msg = taken->msg;
    if (removeMessage & PM_REMOVE) from->erase(taken);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) {
        record("DispatchMessageA", {0, 0, 0, 0});
        return 0;
    }
    record("DispatchMessageA", {handleArg(msg->hwnd), static_cast<std::intptr_t>(msg->message),
                                static_cast<std::intptr_t>(msg->wParam), msg->lParam});
    if (fails("DispatchMessageA")) return 0;
    return deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
    record("WaitMessage", {});
    if (fails("WaitMessage")) return FALSE;
    if (state.waitAction) state.waitAction();
    if (!anythingQueued()) {
        std::fprintf(stderr,
                     "fake platform: WaitMessage with nothing queued would never return\n");
        std::abort();
    }
    return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    record("PostMessageA", {handleArg(hwnd), static_cast<std::intptr_t>(message),
                            static_cast<std::intptr_t>(wParam), lParam});
    if (fails("PostMessageA")) return FALSE;
    if (hwnd && !findWindow(hwnd)) return FALSE;
    if (state.queues[hwnd].size() >= kPostedCapacity) return FALSE;
    enqueue(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    record("DefWindowProcA", {handleArg(hwnd), static_cast<std::intptr_t>(message),
                              static_cast<std::intptr_t>(wParam), lParam});
    // The default handling of closing, as the platform's.
    // The default handling of closing acts as the platform's; the answer is
    // still the scripted one.
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        deliver(hwnd, WM_CLOSE, 0, 0);
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
        deliver(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_RESTORE) {
        if (Window* window = findWindow(hwnd))
            deliver(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(window->clientWidth, window->clientHeight));
    }
    return state.defaultResult;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    record("ChangeDisplaySettingsA", {mode ? 1 : 0, static_cast<std::intptr_t>(flags)});
    if (mode) state.lastMode = *mode;
    if (fails("ChangeDisplaySettingsA")) return DISP_CHANGE_FAILED;
    if (!mode) {
        state.modeSwitched = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (state.refuseModes || mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_BADMODE;
    state.modeSwitched = true;
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    record("ShowCursor", {show});
    if (fails("ShowCursor")) return state.cursorCount;
    state.cursorCount += show ? 1 : -1;
    return state.cursorCount;
}

// ----------------------------------------------------------------------- GDI

HDC GetDC(HWND hwnd) {
    record("GetDC", {handleArg(hwnd)});
    if (fails("GetDC") || !findWindow(hwnd)) return nullptr;
    HDC hdc = newHandle<HDC>(0x20000);
    state.deviceContexts[hdc] = hwnd;
    return hdc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    record("ReleaseDC", {handleArg(hwnd), handleArg(hdc)});
    if (fails("ReleaseDC")) return 0;
    auto found = state.deviceContexts.find(hdc);
    if (found == state.deviceContexts.end() || found->second != hwnd) return 0;
    state.deviceContexts.erase(found);
    return 1;
}

// An index that no caller could guess, so that passing it on is checked.
constexpr int kPixelFormatIndex = 7;

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    record("ChoosePixelFormat", {handleArg(hdc)});
    if (request) state.lastRequest = *request;
    if (fails("ChoosePixelFormat") || !request || !state.deviceContexts.count(hdc)) return 0;
    return kPixelFormatIndex;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* request) {
    record("SetPixelFormat", {handleArg(hdc), format, handleArg(request)});
    if (fails("SetPixelFormat") || !state.deviceContexts.count(hdc)) return FALSE;
    return format == kPixelFormatIndex ? TRUE : FALSE;
}

BOOL SwapBuffers(HDC hdc) {
    record("SwapBuffers", {handleArg(hdc)});
    if (fails("SwapBuffers")) return FALSE;
    return state.deviceContexts.count(hdc) ? TRUE : FALSE;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCSTR faceName) {
    record("CreateFontA",
           {height, width, escapement, orientation, weight, static_cast<std::intptr_t>(italic),
            static_cast<std::intptr_t>(underline), static_cast<std::intptr_t>(strikeOut),
            static_cast<std::intptr_t>(charSet), static_cast<std::intptr_t>(outPrecision),
            static_cast<std::intptr_t>(clipPrecision), static_cast<std::intptr_t>(quality),
            static_cast<std::intptr_t>(pitchAndFamily)},
           {text(faceName)});
    if (fails("CreateFontA")) return nullptr;
    return newHandle<HFONT>(0x50000);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    record("SelectObject", {handleArg(hdc), handleArg(object)});
    if (fails("SelectObject")) return nullptr;
    HGDIOBJ previous = state.selectedObject;
    state.selectedObject = object;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    record("DeleteObject", {handleArg(object)});
    if (fails("DeleteObject")) return FALSE;
    return object ? TRUE : FALSE;
}

// ----------------------------------------------------------------------- WGL

HGLRC wglCreateContext(HDC hdc) {
    record("wglCreateContext", {handleArg(hdc)});
    if (fails("wglCreateContext") || !state.deviceContexts.count(hdc)) return nullptr;
    HGLRC hglrc = newHandle<HGLRC>(0x30000);
    state.glContexts.insert(hglrc);
    return hglrc;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    record("wglMakeCurrent", {handleArg(hdc), handleArg(hglrc)});
    if (fails("wglMakeCurrent")) return FALSE;
    if (!hglrc) {
        state.current = nullptr;
        return TRUE;
    }
    if (!state.glContexts.count(hglrc) || !state.deviceContexts.count(hdc)) return FALSE;
    state.current = hglrc;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    record("wglDeleteContext", {handleArg(hglrc)});
    if (fails("wglDeleteContext") || !state.glContexts.erase(hglrc)) return FALSE;
    if (state.current == hglrc) state.current = nullptr;
    return TRUE;
}

// Makes no display lists (there is no context); reports zero metrics.
BOOL wglUseFontOutlinesA(HDC hdc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                         FLOAT extrusion, int format, LPGLYPHMETRICSFLOAT metrics) {
    (void)deviation;
    (void)extrusion;
    record("wglUseFontOutlinesA",
           {handleArg(hdc), static_cast<std::intptr_t>(first), static_cast<std::intptr_t>(count),
            static_cast<std::intptr_t>(listBase), format});
    if (fails("wglUseFontOutlinesA")) return FALSE;
    if (metrics)
        for (DWORD i = 0; i < count; ++i) metrics[i] = GLYPHMETRICSFLOAT{};
    return TRUE;
}

// -------------------------------------------------------------------- kernel

DWORD GetTickCount() {
    record("GetTickCount", {});
    if (!state.tickScript.empty()) {
        state.tickNow = state.tickScript.front();
        state.tickScript.pop_front();
    }
    return state.tickNow;
}
