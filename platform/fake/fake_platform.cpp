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
    std::map<int, LONG_PTR> longs;
};

// The frame the fake's AdjustWindowRectEx adds around a client area for a
// captioned window; CreateWindowExA takes the same frame off again, so that an
// adjusted rectangle gives exactly the asked-for client size.
constexpr LONG kFrameSide = 8;
constexpr LONG kFrameTop = 31;
constexpr LONG kFrameBottom = 8;

std::vector<fake::Call> callLog;

std::map<std::string, WNDPROC> classes;
std::map<HWND, Window> windows;
std::vector<HWND> windowOrder;
std::map<HWND, std::deque<Queued>> queues;
std::uint64_t nextSequence = 0;

std::map<HDC, HWND> deviceContexts;
std::set<HGLRC> glContexts;
HGLRC current = nullptr;
std::intptr_t nextHandle = 0;

std::deque<int> messageBoxAnswers;
std::map<std::string, std::deque<int>> scheduledFailures;
std::set<std::string> failingNames;
bool refuseModes = false;
bool modeSwitched = false;
int cursorCount = 0;
std::deque<DWORD> tickScript;
DWORD tickNow = 0;
std::function<void()> waitAction;
LRESULT defaultResult = 0;
HGDIOBJ selectedObject = nullptr;

WNDCLASSEXA lastClass{};
DEVMODEA lastMode{};
PIXELFORMATDESCRIPTOR lastRequest{};

std::intptr_t handleArg(const void* handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::string text(const char* value) { return value ? std::string(value) : std::string("<null>"); }

void record(const char* name, std::vector<std::intptr_t> args,
            std::vector<std::string> texts = {}) {
    callLog.push_back({name, std::move(args), std::move(texts)});
}

bool fails(const std::string& name) {
    if (failingNames.count(name)) return true;
    auto found = scheduledFailures.find(name);
    if (found == scheduledFailures.end() || found->second.empty()) return false;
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
    ++nextHandle;
    return reinterpret_cast<Handle>(kindBase + nextHandle);
}

Window* findWindow(HWND hwnd) {
    auto found = windows.find(hwnd);
    if (found == windows.end() || !found->second.alive) return nullptr;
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
    msg.time = tickNow;
    queues[hwnd].push_back({msg, nextSequence++});
}

bool anythingQueued() {
    for (const auto& entry : queues)
        if (!entry.second.empty()) return true;
    return false;
}

bool passesFilter(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

}  // namespace

namespace fake {

void reset() {
    callLog.clear();
    classes.clear();
    windows.clear();
    windowOrder.clear();
    queues.clear();
    nextSequence = 0;
    deviceContexts.clear();
    glContexts.clear();
    current = nullptr;
    nextHandle = 0;
    messageBoxAnswers.clear();
    scheduledFailures.clear();
    failingNames.clear();
    refuseModes = false;
    modeSwitched = false;
    cursorCount = 0;
    tickScript.clear();
    tickNow = 0;
    waitAction = nullptr;
    defaultResult = 0;
    selectedObject = nullptr;
    lastClass = WNDCLASSEXA{};
    lastMode = DEVMODEA{};
    lastRequest = PIXELFORMATDESCRIPTOR{};
}

void clearCalls() { callLog.clear(); }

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

std::vector<std::string> callNamesAmong(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const Call& call : callLog)
        for (const std::string& name : names)
            if (call.name == name) {
                out.push_back(call.name);
                break;
            }
    return out;
}

void note(const std::string& name, std::vector<std::intptr_t> args) {
    callLog.push_back({name, std::move(args), {}});
}

void queueMessageBoxAnswer(int answer) { messageBoxAnswers.push_back(answer); }

void failNext(const std::string& name, int callsToSkip) {
    scheduledFailures[name].push_back(callsToSkip);
}

void setFailing(const std::string& name, bool failing) {
    if (failing)
        failingNames.insert(name);
    else
        failingNames.erase(name);
}

void setRefuseDisplayModes(bool refuse) { refuseModes = refuse; }

void queueTickCounts(const std::vector<DWORD>& ticks) {
    tickScript.insert(tickScript.end(), ticks.begin(), ticks.end());
}

void setTickCount(DWORD now) { tickNow = now; }

void advanceTickCount(DWORD milliseconds) { tickNow += milliseconds; }

void setWaitMessageAction(std::function<void()> action) { waitAction = std::move(action); }

void setDefaultWindowProcResult(LRESULT result) { defaultResult = result; }

void queueMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    enqueue(hwnd, message, wParam, lParam);
}

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return deliver(hwnd, message, wParam, lParam);
}

std::vector<HWND> createdWindows() { return windowOrder; }

bool windowExists(HWND hwnd) { return findWindow(hwnd) != nullptr; }

std::size_t queuedMessageCount(HWND hwnd) {
    auto found = queues.find(hwnd);
    return found == queues.end() ? 0 : found->second.size();
}

WNDCLASSEXA lastWindowClass() { return lastClass; }
DEVMODEA lastDisplayMode() { return lastMode; }
PIXELFORMATDESCRIPTOR lastPixelFormatRequest() { return lastRequest; }

bool displayModeSwitched() { return modeSwitched; }
int cursorDisplayCount() { return cursorCount; }
HGLRC currentContext() { return current; }
int liveDeviceContexts() { return static_cast<int>(deviceContexts.size()); }
int liveGlContexts() { return static_cast<int>(glContexts.size()); }

}  // namespace fake

// ------------------------------------------------------------- user interface

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    record("MessageBoxA", {handleArg(owner), static_cast<std::intptr_t>(type)},
           {::text(text), ::text(caption)});
    if (fails("MessageBoxA")) return 0;
    if (!messageBoxAnswers.empty()) {
        const int answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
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
    lastClass = c;
    if (fails("RegisterClassExA")) return 0;
    // The platform refuses a record whose size field is not its own size.
    if (c.cbSize != sizeof(WNDCLASSEXA) || !c.lpszClassName || !c.lpfnWndProc) return 0;
    if (classes.count(c.lpszClassName)) return 0;
    classes[c.lpszClassName] = c.lpfnWndProc;
    return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    record("UnregisterClassA", {handleArg(instance)}, {text(className)});
    if (fails("UnregisterClassA") || !className) return FALSE;
    return classes.erase(className) ? TRUE : FALSE;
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
    if (style & WS_CAPTION) {
        rect->left -= kFrameSide;
        rect->top -= kFrameTop;
        rect->right += kFrameSide;
        rect->bottom += kFrameBottom;
    }
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    record("CreateWindowExA",
           {static_cast<std::intptr_t>(exStyle), static_cast<std::intptr_t>(style), x, y, width,
            height, handleArg(parent), handleArg(menu), handleArg(instance), handleArg(param)},
           {text(className), text(windowName)});
    if (fails("CreateWindowExA") || !className) return nullptr;
    auto found = classes.find(className);
    if (found == classes.end()) return nullptr;

    HWND hwnd = newHandle<HWND>(0x10000);
    Window& window = windows[hwnd];
    window.procedure = found->second;
    window.style = style;
    const bool framed = (style & WS_CAPTION) != 0;
    window.clientWidth = framed ? width - 2 * kFrameSide : width;
    window.clientHeight = framed ? height - kFrameTop - kFrameBottom : height;
    windowOrder.push_back(hwnd);

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        deliver(hwnd, WM_DESTROY, 0, 0);
        window.alive = false;
        return nullptr;
    }
    return hwnd;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    record("ShowWindow", {handleArg(hwnd), showCommand});
    Window* window = findWindow(hwnd);
    if (fails("ShowWindow") || !window) return FALSE;
    const BOOL wasShown = window->shown ? TRUE : FALSE;
    window->shown = showCommand != SW_HIDE;
    if (window->shown)
        deliver(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(window->clientWidth, window->clientHeight));
    return wasShown;
}

BOOL DestroyWindow(HWND hwnd) {
    record("DestroyWindow", {handleArg(hwnd)});
    if (fails("DestroyWindow") || !findWindow(hwnd)) return FALSE;
    deliver(hwnd, WM_DESTROY, 0, 0);
    windows[hwnd].alive = false;
    queues.erase(hwnd);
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
    for (auto& entry : queues) {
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
    if (waitAction) waitAction();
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
    enqueue(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    record("DefWindowProcA", {handleArg(hwnd), static_cast<std::intptr_t>(message),
                              static_cast<std::intptr_t>(wParam), lParam});
    return defaultResult;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    record("ChangeDisplaySettingsA", {mode ? 1 : 0, static_cast<std::intptr_t>(flags)});
    if (mode) lastMode = *mode;
    if (fails("ChangeDisplaySettingsA")) return DISP_CHANGE_FAILED;
    if (!mode) {
        modeSwitched = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (refuseModes || mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_BADMODE;
    modeSwitched = true;
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    record("ShowCursor", {show});
    if (fails("ShowCursor")) return cursorCount;
    cursorCount += show ? 1 : -1;
    return cursorCount;
}

// ----------------------------------------------------------------------- GDI

HDC GetDC(HWND hwnd) {
    record("GetDC", {handleArg(hwnd)});
    if (fails("GetDC") || !findWindow(hwnd)) return nullptr;
    HDC hdc = newHandle<HDC>(0x20000);
    deviceContexts[hdc] = hwnd;
    return hdc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    record("ReleaseDC", {handleArg(hwnd), handleArg(hdc)});
    if (fails("ReleaseDC")) return 0;
    auto found = deviceContexts.find(hdc);
    if (found == deviceContexts.end() || found->second != hwnd) return 0;
    deviceContexts.erase(found);
    return 1;
}

// An index that no caller could guess, so that passing it on is checked.
constexpr int kPixelFormatIndex = 7;

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    record("ChoosePixelFormat", {handleArg(hdc)});
    if (request) lastRequest = *request;
    if (fails("ChoosePixelFormat") || !request || !deviceContexts.count(hdc)) return 0;
    return kPixelFormatIndex;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* request) {
    record("SetPixelFormat", {handleArg(hdc), format, handleArg(request)});
    if (fails("SetPixelFormat") || !deviceContexts.count(hdc)) return FALSE;
    return format == kPixelFormatIndex ? TRUE : FALSE;
}

BOOL SwapBuffers(HDC hdc) {
    record("SwapBuffers", {handleArg(hdc)});
    if (fails("SwapBuffers")) return FALSE;
    return deviceContexts.count(hdc) ? TRUE : FALSE;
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
    HGDIOBJ previous = selectedObject;
    selectedObject = object;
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
    if (fails("wglCreateContext") || !deviceContexts.count(hdc)) return nullptr;
    HGLRC hglrc = newHandle<HGLRC>(0x30000);
    glContexts.insert(hglrc);
    return hglrc;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    record("wglMakeCurrent", {handleArg(hdc), handleArg(hglrc)});
    if (fails("wglMakeCurrent")) return FALSE;
    if (!hglrc) {
        current = nullptr;
        return TRUE;
    }
    if (!glContexts.count(hglrc) || !deviceContexts.count(hdc)) return FALSE;
    current = hglrc;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    record("wglDeleteContext", {handleArg(hglrc)});
    if (fails("wglDeleteContext") || !glContexts.erase(hglrc)) return FALSE;
    if (current == hglrc) current = nullptr;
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
    if (!tickScript.empty()) {
        tickNow = tickScript.front();
        tickScript.pop_front();
    }
    return tickNow;
}
