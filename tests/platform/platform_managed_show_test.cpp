// Showing under a window manager as the user sees it: a window hidden and
// shown again at once, also one hidden while minimised, comes back on the
// screen, under real managers and under one that lets go of it late; a
// window the manager maximises at its first show is told it is maximised.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/desktop_x_support.h"
#include <X11/Xutil.h>
#include "tests/platform/platform_test_support.h"

namespace {

using platform_test::pumpUntil;

constexpr const char* kClassName = "ManagedShowTest";
constexpr int kWait = 5000;

using platform_test::markersSeen;
using platform_test::sizeMessages;

// WM_STATE as the manager keeps it: 1 normal, 3 iconic, 0 withdrawn or none.
long iccState(unsigned long window) {
    const std::vector<long> state = desktop_test::cardinals(window, "WM_STATE", 0);
    return state.empty() ? 0 : state[0];
}

class ManagedShow : public ::testing::Test {
protected:
    void SetUp() override {
        sizeMessages.clear();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = platform_test::recordSizesAndMarkers;
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }

    void TearDown() override {
        if (hwnd != nullptr) DestroyWindow(hwnd);
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    // Creates the window with the outer size asked and shows it.
    void open(const char* title, int width, int height) {
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, title, WS_OVERLAPPEDWINDOW, 0, 0,
                               width, height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        xid = platform_test::findXWindow(title, kWait);
        ASSERT_NE(xid, 0u);
    }

    // Maximised both ways in the manager's _NET_WM_STATE.
    bool maximisedOnTheServer() const {
        const std::string state =
            platform_test::runCommand("xprop -id " + std::to_string(xid) + " _NET_WM_STATE");
        return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
               state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    }

    bool onScreen() {
        return pumpUntil(
            hwnd, [&] { return platform_test::xGeometry(xid).viewable && iccState(xid) == 1; },
            kWait);
    }

    HWND hwnd = nullptr;
    unsigned long xid = 0;
};

struct ShowAgainCase {
    const char* what;
    bool minimisedFirst;
};

TEST_F(ManagedShow, WindowShownAgainRightAfterHidingComesBack) {
    const ShowAgainCase cases[] = {
        {"hidden and shown at once", false},
        {"minimised, hidden and shown", true},
    };
    for (const ShowAgainCase& c : cases) {
        SCOPED_TRACE(c.what);
        open("Managed Show Again", 400, 300);
        ASSERT_TRUE(onScreen());
        if (c.minimisedFirst) {
            DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(pumpUntil(
                hwnd, [] { return !sizeMessages.empty() && sizeMessages.back().kind == SIZE_MINIMIZED; },
                kWait));
        }
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ShowWindow(hwnd, SW_HIDE);
            ShowWindow(hwnd, SW_SHOWNORMAL);
            EXPECT_TRUE(onScreen()) << "the window did not come back";
        }
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
}

// xfwm4 maximises a window as large as its work area as it maps it: the
// window stays maximised, and the program is told so and the size it has.
// The maximised frame (xfwm4 drops its borders) is not the frame of the
// windows to come.
TEST_F(ManagedShow, WindowMaximisedAtItsFirstShowIsToldSo) {
    int width = 0;
    int height = 0;
    platform_test::screenSize(width, height);
    RECT frameBefore = {0, 0, 400, 300};
    ASSERT_TRUE(AdjustWindowRectEx(&frameBefore, WS_OVERLAPPEDWINDOW, FALSE, 0));
    open("Managed First Show", width, height);
    ASSERT_TRUE(onScreen());
    ASSERT_TRUE(maximisedOnTheServer()) << "the manager did not maximise the window";
    // Everything the manager did until now has been read once the title
    // bar's close, sent after it, arrives.
    const int before = markersSeen;
    ASSERT_TRUE(platform_test::sendDeleteWindow(xid));
    ASSERT_TRUE(pumpUntil(hwnd, [&] { return markersSeen > before; }, kWait));
    EXPECT_TRUE(maximisedOnTheServer()) << "the window was put out of its maximised state";
    ASSERT_FALSE(sizeMessages.empty());
    EXPECT_EQ(sizeMessages.back().kind, static_cast<WPARAM>(SIZE_MAXIMIZED));
    const platform_test::XGeometry client = platform_test::xGeometry(xid);
    EXPECT_EQ(sizeMessages.back().size, MAKELPARAM(client.width, client.height));
    RECT frameAfter = {0, 0, 400, 300};
    ASSERT_TRUE(AdjustWindowRectEx(&frameAfter, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_EQ(frameAfter.left, frameBefore.left);
    EXPECT_EQ(frameAfter.top, frameBefore.top);
    EXPECT_EQ(frameAfter.right, frameBefore.right);
    EXPECT_EQ(frameAfter.bottom, frameBefore.bottom);
}

// A manager of the test's own on a bare server that lets go of a hidden
// window late (as openbox, just started on a new system, does) and takes a
// map of a window it still holds for one of a window it already shows,
// leaving it unmapped. It never lets go of a window hidden while iconic
// (as some managers do), and deiconifies a window whose map it is asked
// for. A map it did not carry out it carries out when it lets go, so that a
// show that did not wait does not wait for ever either: it is counted.
class SlowManager {
public:
    SlowManager() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) return;
        const Window root = DefaultRootWindow(display);
        check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        const Atom checkAtom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        for (Window on : {check, root}) {
            XChangeProperty(display, on, checkAtom, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check), 1);
        }
        XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display, False);
        running = std::thread([this] { run(); });
    }
    ~SlowManager() {
        if (display == nullptr) return;
        stop.store(true);
        running.join();
        XDeleteProperty(display, DefaultRootWindow(display),
                        XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
        XDestroyWindow(display, check);
        XCloseDisplay(display);
    }

    std::atomic<int> lostMaps{0};

private:
    using Clock = std::chrono::steady_clock;
    // How late the manager lets go of a hidden window: far longer than a
    // show right after the hide takes to ask for the map.
    static constexpr std::chrono::milliseconds kLate{500};

    struct Held {
        long state = 0;  // WM_STATE: 1 normal, 3 iconic
        bool lettingGo = false;
        Clock::time_point letGoAt;
        bool mapLost = false;
    };

    void setState(Window window, long state) {
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        if (state == 0) {
            XDeleteProperty(display, window, wmState);
        } else {
            const long value[2] = {state, 0};
            XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(value), 2);
        }
        held[window].state = state;
    }

    void handle(const XEvent& event) {
        switch (event.type) {
            case MapRequest: {
                const Window window = event.xmaprequest.window;
                Held& h = held[window];
                if (h.state == 1) {
                    h.mapLost = true;
                    ++lostMaps;
                    return;
                }
                setState(window, 1);
                XMapWindow(display, window);
                return;
            }
            case ConfigureRequest: {
                const XConfigureRequestEvent& request = event.xconfigurerequest;
                XWindowChanges changes = {request.x, request.y, request.width, request.height,
                                          request.border_width, request.above, request.detail};
                XConfigureWindow(display, request.window,
                                 static_cast<unsigned int>(request.value_mask), &changes);
                return;
            }
            case ClientMessage:
                // XIconifyWindow's request.
                if (event.xclient.message_type == XInternAtom(display, "WM_CHANGE_STATE", False) &&
                    event.xclient.data.l[0] == IconicState) {
                    setState(event.xclient.window, IconicState);
                    XUnmapWindow(display, event.xclient.window);
                }
                return;
            case UnmapNotify: {
                auto found = held.find(event.xunmap.window);
                if (found == held.end() || found->second.state != 1) return;
                found->second.lettingGo = true;
                found->second.letGoAt = Clock::now() + kLate;
                return;
            }
            default: return;
        }
    }

    void run() {
        while (!stop.load()) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                handle(event);
            }
            for (auto& [window, h] : held) {
                if (!h.lettingGo || Clock::now() < h.letGoAt) continue;
                h.lettingGo = false;
                setState(window, 0);
                if (h.mapLost) {
                    h.mapLost = false;
                    setState(window, 1);
                    XMapWindow(display, window);
                }
            }
            XFlush(display);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display), &readable);
            timeval tick = {0, 10000};
            select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &tick);
        }
    }

    Display* display;
    Window check = 0;
    std::map<Window, Held> held;
    std::atomic<bool> stop{false};
    std::thread running;
};

// What the driver writes on standard error meanwhile: the failures it
// reports.
class StandardError {
public:
    StandardError() {
        std::snprintf(path, sizeof path, "/tmp/orvanth-stderr-XXXXXX");
        const int file = mkstemp(path);
        std::fflush(stderr);
        saved = dup(2);
        dup2(file, 2);
        close(file);
    }
    ~StandardError() { restore(); unlink(path); }
    std::string text() {
        restore();
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    void restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
    char path[64];
    int saved = -1;
};

// Under the slow manager the show waits until the manager has let go of the
// hidden window, and only for a window the manager still shows: one hidden
// while iconic is shown at once, without a failure said.
TEST_F(ManagedShow, ShownAgainOnlyOnceTheManagerLetGo) {
    SlowManager manager;
    const ShowAgainCase cases[] = {
        {"hidden and shown at once", false},
        {"minimised, hidden and shown", true},
    };
    for (const ShowAgainCase& c : cases) {
        SCOPED_TRACE(c.what);
        open("Slow Manager Show Again", 400, 300);
        ASSERT_TRUE(onScreen());
        if (c.minimisedFirst) {
            DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(pumpUntil(
                hwnd, [] { return !sizeMessages.empty() && sizeMessages.back().kind == SIZE_MINIMIZED; },
                kWait));
        }
        StandardError said;
        ShowWindow(hwnd, SW_HIDE);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        EXPECT_TRUE(onScreen()) << "the window did not come back";
        EXPECT_EQ(manager.lostMaps.load(), 0) << "shown while the manager still held it";
        EXPECT_EQ(said.text(), "");
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
}

}  // namespace
