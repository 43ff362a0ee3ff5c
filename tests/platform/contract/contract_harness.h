// The harness of the Win32 contract suite (contract_suite.cpp holds its
// cases): which target the suite runs on and what differs there, the
// recording window procedure, the expected sequences and their matching,
// the user (the input agent) and the fixture.
//
// Every difference between the targets is said here, once: the build's
// target and its plumbing in one chain of conditions below, its traits in
// one table, and the messages only some targets send as flags on the
// expected entries (onlyOn, notOn). The cases ask the traits, never the
// target.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"

// ------------------------------------------------------------ the targets

// The targets as bits, so that an expected entry can name several.
enum Targets : unsigned {
    kOnFake = 1u << 0,
    kOnLinuxBare = 1u << 1,     // the Linux driver on a bare X server
    kOnLinuxManaged = 1u << 2,  // the Linux driver under a window manager
    kOnBrowser = 1u << 3,
    kOnWindows = 1u << 4,       // the real API (under Wine)
    kOnLinux = kOnLinuxBare | kOnLinuxManaged,
};

// What a target is and does, where the cases depend on it.
struct TargetTraits {
    unsigned bit;
    // The user acts through the input agent (the fake's user is the core's
    // own input, queued by the case).
    bool userIsAnAgent;
    // A window shown takes the keyboard focus from another.
    bool focusMovesToANewWindow;
    const char* whyFocusStays;
    // Its frame is platform/window_frame.h's: Windows 10's at 96 DPI.
    bool drawsWindowsFrame;
    // The system commands minimise and restore a window.
    bool minimises;
    const char* whyNoMinimise;
    // A minimised window hidden and shown again stays minimised.
    bool staysMinimisedOverAShow;
    // ChangeDisplaySettingsA switches whenever asked (a browser only right
    // after the user's key or click).
    bool switchesModesWhenAsked;
    // It offers exactly the screen's mode (the fake takes any).
    bool offersOnlyTheScreensMode;
    // Another thread may post to a window (the core belongs to one).
    bool postsFromAnyThread;
    // How many posts one queue takes: Windows' documented default, the
    // core's share of its ring (the rest is input's reserve).
    std::size_t postsShare;
};

// The build's target and its plumbing: the one place that asks which it is.
#if defined(_WIN32)
inline const TargetTraits& here() {
    static const TargetTraits traits = {kOnWindows, true, true, "", false, true, "", true, true,
                                        true, true, 10000};
    return traits;
}
// The agent's folder is a Unix path; Wine reaches it through Z:.
constexpr char kAgentDrive[] = "Z:";
inline bool pageAgentPresent() { return false; }
inline void pageAgentAct(const char*) {}
inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
// Wine lets a queue grow without the limit Windows documents.
inline bool underWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
inline HINSTANCE moduleInstance() { return GetModuleHandleA(nullptr); }
// Whether the cursor shows, where the suite can see it (-1: it cannot).
inline int cursorShown() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info)) return -1;
    return (info.flags & CURSOR_SHOWING) != 0 ? 1 : 0;
}
inline void queueUserInput(HWND, UINT, WPARAM, LPARAM) {}
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
inline const TargetTraits& here() {
    static const TargetTraits traits = {kOnBrowser, true, false,
                                        "the page's windows share the page's focus", true, false,
                                        "a page's window is minimised only with its tab", true,
                                        false, true, false, 1024};
    return traits;
}
constexpr char kAgentDrive[] = "";
// The user of the browser suite is the driver of the page (tests/web/contract.js).
EM_JS(int, pageAgentFound, (), { return Module.orvanthAgent ? 1 : 0; });
EM_ASYNC_JS(void, pageAgentAct, (const char* request), {
    await Module.orvanthAgent(UTF8ToString(request));
});
inline bool pageAgentPresent() { return pageAgentFound() != 0; }
// The page's events arrive only while the suite gives the browser its turn.
inline void sleepMs(int ms) { emscripten_sleep(static_cast<unsigned>(ms)); }
inline bool underWine() { return false; }
inline HINSTANCE moduleInstance() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}
inline int cursorShown() { return -1; }
inline void queueUserInput(HWND, UINT, WPARAM, LPARAM) {}
#elif defined(ORVANTH_CONTRACT_FAKE)
#include "platform/fake/fake_platform.h"
inline const TargetTraits& here() {
    static const TargetTraits traits = {kOnFake, false, true, "", true, true, "", true, true,
                                        false, false, 1024};
    return traits;
}
constexpr char kAgentDrive[] = "";
inline bool pageAgentPresent() { return false; }
inline void pageAgentAct(const char*) {}
inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
inline bool underWine() { return false; }
inline HINSTANCE moduleInstance() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}
inline int cursorShown() { return -1; }
// The fake's user is the platform's own input into the queue (the core
// merges and reserves there exactly as for a driver's input).
inline void queueUserInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    fake::queueMessage(hwnd, message, wParam, lParam);
}
#else
#include <SDL.h>
// Under a window manager (run_contract.sh names it) the Linux driver takes
// the manager's frame, focus and minimise.
inline const TargetTraits& here() {
    static const bool managed = std::getenv("ORVANTH_WINDOW_MANAGER") != nullptr;
    static const TargetTraits bare = {kOnLinuxBare, true, false,
                                      "on X11 only a window manager moves the focus to a new "
                                      "window",
                                      true, false, "on X11 only a window manager minimises a window",
                                      false, true, true, false, 1024};
    static const TargetTraits underManager = {kOnLinuxManaged, true, true, "", false, true, "",
                                              false, true, true, false, 1024};
    return managed ? underManager : bare;
}
constexpr char kAgentDrive[] = "";
inline bool pageAgentPresent() { return false; }
inline void pageAgentAct(const char*) {}
inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
inline bool underWine() { return false; }
inline HINSTANCE moduleInstance() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}
// SDL itself says whether the cursor shows.
inline int cursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE ? 1 : 0; }
inline void queueUserInput(HWND, UINT, WPARAM, LPARAM) {}
#endif

// How many posts one queue takes before refusing; 0: no limit (Wine).
inline std::size_t postsShare() { return underWine() ? 0 : here().postsShare; }

// -------------------------------------------------------------- the recorder

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received> received;
// The creation record of the last WM_CREATE, its texts copied while they
// are sure to be alive.
inline CREATESTRUCTA createdWith;
inline std::string createdName;
inline std::string createdClass;
// What the procedure answers WM_SYSCOMMAND SC_SCREENSAVE with; -1 passes it on.
inline LRESULT screenSaverAnswer = -1;

inline bool watched(UINT message) {
    switch (message) {
        case WM_CREATE:
        case WM_DESTROY:
        case WM_SIZE:
        case WM_ACTIVATE:
        case WM_CLOSE:
        case WM_QUIT:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCOMMAND:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return true;
        default:
            return message >= WM_USER && message < WM_USER + 0x100;
    }
}

inline LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (watched(message)) received.push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE) {
        createdWith = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
        createdName = createdWith.lpszName != nullptr ? createdWith.lpszName : "<null>";
        // A class named by its atom has no text to copy.
        createdClass = reinterpret_cast<std::uintptr_t>(createdWith.lpszClass) >= 0x10000
                           ? createdWith.lpszClass
                           : "<atom>";
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE && screenSaverAnswer >= 0) {
        return screenSaverAnswer;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Takes and dispatches every queued message for about `ms`; messages to no
// window (and WM_QUIT) are recorded as they are taken.
inline void pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == nullptr || msg.message == WM_QUIT) {
                received.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
            } else {
                DispatchMessageA(&msg);
            }
        }
        sleepMs(5);
    } while (std::chrono::steady_clock::now() < end);
}

// ------------------------------------------------------------ the sequences

enum Flags : unsigned {
    kWParam = 1u << 0,    // compare wParam under wParamMask
    kLParam = 1u << 1,    // compare lParam under lParamMask
    kOptional = 1u << 2,  // may be absent
    kRepeated = 1u << 3,  // one or more in a row
};

// An expected message that only some targets send, as Wine's msg.c marks
// its `optional` and `wine_only` ones: absentOn names the targets (Targets
// bits) that do not send it.
struct Expected {
    UINT message;
    unsigned flags;
    WPARAM wParam;
    LPARAM lParam;
    WPARAM wParamMask;
    LPARAM lParamMask;
    unsigned absentOn;
};

constexpr WPARAM kAll = ~WPARAM{0};
constexpr LPARAM kAllL = ~LPARAM{0};

inline Expected msg(UINT message) { return {message, 0, 0, 0, 0, 0, 0}; }
inline Expected msgW(UINT message, WPARAM wParam, WPARAM mask = kAll) {
    return {message, kWParam, wParam, 0, mask, 0, 0};
}
inline Expected msgWL(UINT message, WPARAM wParam, LPARAM lParam, WPARAM wMask = kAll,
                      LPARAM lMask = kAllL) {
    return {message, kWParam | kLParam, wParam, lParam, wMask, lMask, 0};
}
inline Expected with(Expected e, unsigned flags) {
    e.flags |= flags;
    return e;
}
// Sent only by the targets named (Targets bits), or by all but them.
inline Expected onlyOn(Expected e, unsigned targets) {
    e.absentOn |= ~targets;
    return e;
}
inline Expected notOn(Expected e, unsigned targets) {
    e.absentOn |= targets;
    return e;
}

// The key messages' lParam: bit 30 the key was down before, bit 31 released,
// bit 29 Alt held; the repeat count in the low word is 1 for each message.
constexpr LPARAM kKeyBits = (LPARAM{1} << 29) | (LPARAM{1} << 30) | (LPARAM{1} << 31) | 0xFFFF;
inline LPARAM keyBits(bool wasDown, bool released, bool alt = false) {
    return (alt ? LPARAM{1} << 29 : 0) | (wasDown ? LPARAM{1} << 30 : 0) |
           (released ? LPARAM{1} << 31 : 0) | 1;
}
inline Expected keyDown(UINT vk, bool repeat = false) {
    return msgWL(WM_KEYDOWN, vk, keyBits(repeat, false), kAll, kKeyBits);
}
inline Expected keyUp(UINT vk) { return msgWL(WM_KEYUP, vk, keyBits(true, true), kAll, kKeyBits); }
inline Expected mouseMove(WPARAM buttons, int x, int y) {
    return msgWL(WM_MOUSEMOVE, buttons, MAKELPARAM(x, y), MK_LBUTTON | MK_RBUTTON,
                 static_cast<LPARAM>(0xFFFFFFFF));
}
inline Expected size(WPARAM type, int width, int height) {
    return msgWL(WM_SIZE, type, MAKELPARAM(width, height), kAll, static_cast<LPARAM>(0xFFFFFFFF));
}

inline std::string name(UINT message) {
    switch (message) {
        case WM_CREATE: return "WM_CREATE";
        case WM_DESTROY: return "WM_DESTROY";
        case WM_SIZE: return "WM_SIZE";
        case WM_ACTIVATE: return "WM_ACTIVATE";
        case WM_CLOSE: return "WM_CLOSE";
        case WM_QUIT: return "WM_QUIT";
        case WM_KEYDOWN: return "WM_KEYDOWN";
        case WM_KEYUP: return "WM_KEYUP";
        case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
        case WM_SYSKEYUP: return "WM_SYSKEYUP";
        case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
        case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
        case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
        case WM_LBUTTONUP: return "WM_LBUTTONUP";
        case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
        case WM_RBUTTONUP: return "WM_RBUTTONUP";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "WM_USER+%u", message - WM_USER);
            return text;
        }
    }
}

inline std::string describe(const std::vector<Received>& messages) {
    std::string out;
    for (const Received& r : messages) {
        char line[128];
        std::snprintf(line, sizeof line, "  %s w=0x%llx l=0x%llx\n", name(r.message).c_str(),
                      static_cast<unsigned long long>(r.wParam),
                      static_cast<unsigned long long>(static_cast<std::uintptr_t>(r.lParam)));
        out += line;
    }
    return out;
}

inline bool matches(const Expected& e, const Received& r) {
    if (e.message != r.message) return false;
    if ((e.flags & kWParam) && (r.wParam & e.wParamMask) != (e.wParam & e.wParamMask)) return false;
    if ((e.flags & kLParam) && (r.lParam & e.lParamMask) != (e.lParam & e.lParamMask)) return false;
    return true;
}

inline bool appliesHere(const Expected& e) { return (e.absentOn & here().bit) == 0; }

// Whether `got` is exactly the expected sequence, after keeping only the
// messages of `only` (all watched ones when empty).
inline ::testing::AssertionResult okSequence(const std::vector<Received>& all,
                                      const std::vector<Expected>& expected,
                                      const std::vector<UINT>& only = {}) {
    std::vector<Received> got;
    for (const Received& r : all) {
        bool keep = only.empty();
        for (UINT m : only) keep = keep || m == r.message;
        if (keep) got.push_back(r);
    }
    std::vector<Expected> here;
    for (const Expected& e : expected)
        if (appliesHere(e)) here.push_back(e);
    std::size_t at = 0;
    bool ok = true;
    for (std::size_t i = 0; i < here.size(); ++i) {
        const Expected& e = here[i];
        // An optional or repeated entry gives way to the entry after it.
        const Expected* next = i + 1 < here.size() ? &here[i + 1] : nullptr;
        const auto yields = [&](std::size_t k) { return next != nullptr && matches(*next, got[k]); };
        const bool optional = (e.flags & kOptional) != 0;
        if (at < got.size() && matches(e, got[at]) && !(optional && yields(at))) {
            ++at;
            if (e.flags & kRepeated) {
                while (at < got.size() && matches(e, got[at]) && !yields(at)) ++at;
            }
        } else if (!optional) {
            ok = false;
            break;
        }
    }
    if (ok && at == got.size()) return ::testing::AssertionSuccess();
    std::string text = "expected:\n";
    for (const Expected& e : here) {
        char line[160];
        std::snprintf(line, sizeof line, "  %s%s w=0x%llx l=0x%llx%s\n", name(e.message).c_str(),
                      (e.flags & kOptional) ? " (optional)" : (e.flags & kRepeated) ? " (1+)" : "",
                      static_cast<unsigned long long>(e.wParam),
                      static_cast<unsigned long long>(static_cast<std::uintptr_t>(e.lParam)),
                      (e.flags & (kWParam | kLParam)) ? "" : " (any)");
        text += line;
    }
    return ::testing::AssertionFailure() << text << "received:\n" << describe(got)
                                         << "mismatch at message " << at;
}

// ----------------------------------------------------------------- the user

// The input agent's requests, numbered in order; null without an agent.
class User {
public:
    User() {
        if (pageAgentPresent()) directory_ = "page";
        const char* dir = std::getenv("ORVANTH_AGENT_DIR");
        if (dir != nullptr && dir[0] != '\0') directory_ = dir;
        if (!directory_.empty() && directory_[0] == '/') directory_ = kAgentDrive + directory_;
    }
    bool present() const { return !directory_.empty(); }

    // Sends one request and waits until the agent has carried it out.
    void act(const std::string& request) {
        if (pageAgentPresent()) {
            pageAgentAct(request.c_str());
            return;
        }
        const std::string path = directory_ + "/request-" + std::to_string(number_);
        if (std::FILE* file = std::fopen((path + ".tmp").c_str(), "w")) {
            std::fputs(request.c_str(), file);
            std::fclose(file);
        }
        std::rename((path + ".tmp").c_str(), path.c_str());
        const std::string done = directory_ + "/done-" + std::to_string(number_);
        ++number_;
        for (int i = 0; i < 6000; ++i) {
            if (std::FILE* file = std::fopen(done.c_str(), "r")) {
                std::fclose(file);
                return;
            }
            // An agent that has died says why once; every case after it
            // fails at once with that, not after waiting for each answer.
            if (agentFailed()) {
                ADD_FAILURE() << "no answer to " << request << ": " << failure_;
                return;
            }
            // The queue is not read meanwhile: what the user does piles up,
            // as it does behind a busy program.
            sleepMs(5);
        }
        ADD_FAILURE() << "the input agent did not answer " << request;
    }

private:
    bool agentFailed() {
        if (!failure_.empty()) return true;
        std::FILE* file = std::fopen((directory_ + "/failed").c_str(), "r");
        if (file == nullptr) return false;
        char buffer[4096];
        const std::size_t length = std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
        failure_.assign(buffer, length);
        if (failure_.empty()) failure_ = "the input agent failed";
        return true;
    }

    std::string directory_;
    std::string failure_;
    int number_ = 0;
};

inline User& user() {
    static User agent;
    return agent;
}

// --------------------------------------------------------------- the fixture

inline constexpr char kClassName[] = "ContractClass";
inline constexpr char kTitle[] = "Orvanth contract";
// A popup at a known place, so that screen and client points are known on
// every implementation: no frame, no window manager's say.
constexpr int kPopupX = 100;
constexpr int kPopupY = 100;
constexpr int kPopupWidth = 200;
constexpr int kPopupHeight = 150;

class Contract : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        screenSaverAnswer = -1;
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
        wc.lpfnWndProc = recordingProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    void TearDown() override {
        for (HWND hwnd : windows_) DestroyWindow(hwnd);
        pump(20);
        UnregisterClassA(kClassName, nullptr);
    }

    HWND create(DWORD style, int x, int y, int width, int height, DWORD exStyle = 0) {
        HWND hwnd = CreateWindowExA(exStyle, kClassName, kTitle, style, x, y, width, height, nullptr,
                                    nullptr, nullptr, nullptr);
        if (hwnd != nullptr) windows_.push_back(hwnd);
        return hwnd;
    }
    // A shown popup at the known place, its creation and showing forgotten.
    HWND shownPopup() {
        HWND hwnd = create(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, kPopupX, kPopupY,
                           kPopupWidth, kPopupHeight, WS_EX_TOPMOST);
        ShowWindow(hwnd, SW_SHOW);
        pump(300);
        received.clear();
        return hwnd;
    }
    // A framed 400 x 300 window at (x, 0), shown and given time to settle.
    HWND shownFramed(int x) {
        HWND hwnd = create(WS_OVERLAPPEDWINDOW, x, 0, 400, 300);
        ShowWindow(hwnd, SW_SHOW);
        pump(500);
        return hwnd;
    }
    void forget(HWND hwnd) {
        for (HWND& w : windows_)
            if (w == hwnd) w = nullptr;
    }
    bool needUser() { return here().userIsAnAgent && user().present(); }

    std::vector<HWND> windows_;
};

#define REQUIRE_USER()                                                                \
    do {                                                                              \
        if (!needUser()) GTEST_SKIP() << "needs a display and the input agent";      \
    } while (0)

// The user's hand over the shown popup, in client coordinates: the input
// agent on a display; on the fake, the platform's own input into the queue.
inline bool haveHand() { return !here().userIsAnAgent || user().present(); }

inline void userMove(HWND hwnd, int x, int y) {
    if (!here().userIsAnAgent) {
        queueUserInput(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        return;
    }
    user().act("move " + std::to_string(kPopupX + x) + " " + std::to_string(kPopupY + y));
}

inline void userKey(HWND hwnd, UINT vk, const char* keyName) {
    if (!here().userIsAnAgent) {
        queueUserInput(hwnd, WM_KEYDOWN, vk, keyBits(false, false));
        queueUserInput(hwnd, WM_KEYUP, vk, keyBits(true, true));
        return;
    }
    user().act(std::string("key ") + keyName);
}

#define REQUIRE_HAND()                                                              \
    do {                                                                            \
        if (!haveHand()) GTEST_SKIP() << "needs a display and the input agent";    \
    } while (0)

// Cases in which the focus moves from one window to another.
#define REQUIRE_FOCUS_MOVES()                                                    \
    do {                                                                         \
        if (!here().focusMovesToANewWindow) GTEST_SKIP() << here().whyFocusStays; \
    } while (0)
