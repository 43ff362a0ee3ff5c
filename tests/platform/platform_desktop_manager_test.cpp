// What the window manager tells the driver, as a program meets it: the frame
// it answers for a window still to come (also when it has only just started
// and drops the first requests), a maximised window it redraws without its
// borders, and a minimise told by ICCCM's WM_STATE or by EWMH's hidden state,
// each manager using only one of them. Each suite runs on the display its
// registration in desktop_tests.cmake names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/desktop_x_support.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform_test::findXWindow;
using platform_test::pollUntil;
using platform_test::pumpUntil;

constexpr const char* kClassName = "ManagerTest";
constexpr int kWait = 5000;

using platform_test::SizeMessage;
using platform_test::markersSeen;
using platform_test::sizeMessages;

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = platform_test::recordSizesAndMarkers;
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        sizeMessages.clear();
    }

    void TearDown() override {
        close();
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    // Creates and shows a window at an outer rectangle and finds it on the
    // X server.
    bool open(const char* title, DWORD style, const RECT& outer) {
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, title, style, outer.left, outer.top,
                               outer.right - outer.left, outer.bottom - outer.top, nullptr,
                               nullptr, nullptr, nullptr);
        if (hwnd == nullptr) return false;
        ShowWindow(hwnd, SW_SHOWNORMAL);
        xid = findXWindow(title, kWait);
        return xid != 0;
    }

    // Returns once the window has read everything done to it so far.
    bool settle() {
        const int before = markersSeen;
        return platform_test::sendDeleteWindow(xid) &&
               pumpUntil(hwnd, [&] { return markersSeen > before; }, kWait);
    }

    bool pumpUntilSized(const SizeMessage& wanted) {
        return pumpUntil(
            hwnd, [&] { return !sizeMessages.empty() && sizeMessages.back() == wanted; }, kWait);
    }

    void close() {
        if (hwnd != nullptr) DestroyWindow(hwnd);
        hwnd = nullptr;
        xid = 0;
    }

    HWND hwnd = nullptr;
    unsigned long xid = 0;
};

bool sameFrame(const desktop_test::Extents& a, const desktop_test::Extents& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

}  // namespace

namespace {

// -------------------------------------------------- maximised by the manager

// A maximised window wears the manager's maximised frame (xfwm4 and openbox
// drop their borders): that frame is no frame for the windows to come, and the window is
// the manager's to place while maximised. Restored, it is where it was, and
// AdjustWindowRectEx still gives the frame of a restored window.
TEST_F(ManagerTest, MaximisedFrameIsLeftToTheManager) {
    if (desktop_test::cardinals(0, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) {
        GTEST_SKIP() << "needs a window manager";
    }
    RECT adjusted = {100, 80, 500, 380};
    ASSERT_TRUE(AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
    ASSERT_TRUE(open("Maximised Frame", WS_OVERLAPPEDWINDOW, adjusted));
    ASSERT_TRUE(pumpUntilSized({SIZE_RESTORED, MAKELPARAM(400, 300)}));
    const desktop_test::Extents restoredFrame = desktop_test::frameExtents(xid);

    DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(pumpUntil(
        hwnd, [&] { return !sizeMessages.empty() && sizeMessages.back().kind == SIZE_MAXIMIZED; },
        kWait));
    // Once the manager has drawn that frame, and the window read its news.
    ASSERT_TRUE(pollUntil(
        [&] { return !sameFrame(desktop_test::frameExtents(xid), restoredFrame); }, kWait));
    ASSERT_TRUE(settle());
    const platform_test::XGeometry maximised = platform_test::xGeometry(xid);
    EXPECT_EQ(sizeMessages.back(), (SizeMessage{SIZE_MAXIMIZED,
                                                MAKELPARAM(maximised.width, maximised.height)}));
    RECT again = {100, 80, 500, 380};
    ASSERT_TRUE(AdjustWindowRectEx(&again, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
    EXPECT_EQ(again.left, adjusted.left);
    EXPECT_EQ(again.top, adjusted.top);
    EXPECT_EQ(again.right, adjusted.right);
    EXPECT_EQ(again.bottom, adjusted.bottom);

    DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(pumpUntilSized({SIZE_RESTORED, MAKELPARAM(400, 300)}));
    EXPECT_TRUE(pollUntil(
        [&] { return sameFrame(desktop_test::frameExtents(xid), restoredFrame); }, kWait));
    ASSERT_TRUE(settle());
    const platform_test::XGeometry restored = platform_test::xGeometry(xid);
    EXPECT_EQ(restored.x, 100);
    EXPECT_EQ(restored.y, 80);
    EXPECT_EQ(restored.width, 400);
    EXPECT_EQ(restored.height, 300);
    EXPECT_EQ(sizeMessages.back(), (SizeMessage{SIZE_RESTORED, MAKELPARAM(400, 300)}));
}

}  // namespace

namespace {

// ------------------------------------------------ minimised, told one way only

// What a manager writes when it minimises and restores a window, written
// here from outside on a bare X server.
class StateWriter {
public:
    explicit StateWriter(unsigned long window) : display(XOpenDisplay(nullptr)), window(window) {}
    ~StateWriter() {
        if (display != nullptr) XCloseDisplay(display);
    }
    bool open() const { return display != nullptr; }

    // ICCCM's WM_STATE, and the window unmapped while iconic as ICCCM asks.
    void wmState(long state) {
        const Atom wmStateAtom = XInternAtom(display, "WM_STATE", False);
        const long value[2] = {state, 0};
        if (state == NormalState) XMapWindow(display, window);
        XChangeProperty(display, window, wmStateAtom, wmStateAtom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value), 2);
        if (state == IconicState) XUnmapWindow(display, window);
        XSync(display, False);
    }

    // EWMH's _NET_WM_STATE with the hidden state or without; the window
    // stays mapped, as a compositing manager keeps it for its previews.
    void netHidden(bool hidden) {
        const Atom atom = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&atom),
                        hidden ? 1 : 0);
        XSync(display, False);
    }

private:
    Display* display;
    Window window;
};

// A manager may tell a minimise by ICCCM's WM_STATE alone (twm and the older
// managers) or by EWMH's hidden state alone: either way the program hears it
// is minimised, and nothing else until it is restored.
TEST_F(ManagerTest, MinimisedWhicheverWayTheManagerTellsIt) {
    struct Case {
        const char* title;
        bool icccm;  // else EWMH
    };
    const Case cases[] = {{"Iconic By WM_STATE", true}, {"Hidden By _NET_WM_STATE", false}};
    const RECT outer = {0, 0, 400, 300};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(open(c.title, WS_OVERLAPPEDWINDOW, outer));
        StateWriter manager(xid);
        ASSERT_TRUE(manager.open());
        ASSERT_TRUE(settle());
        const platform_test::XGeometry client = platform_test::xGeometry(xid);
        sizeMessages.clear();

        if (c.icccm) {
            manager.wmState(IconicState);
        } else {
            manager.netHidden(true);
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(sizeMessages, std::vector<SizeMessage>{(SizeMessage{SIZE_MINIMIZED, 0})});

        if (c.icccm) {
            manager.wmState(NormalState);
        } else {
            manager.netHidden(false);
        }
        ASSERT_TRUE(pumpUntilSized({SIZE_RESTORED, MAKELPARAM(client.width, client.height)}));
        close();
    }
}

}  // namespace

namespace {

// ------------------------------------------------ a manager that starts late

// A window manager that has only just started (openbox, the first time on a
// new system): it drops the frame requests that come before it is ready, and
// the configure requests queued meanwhile it passes on late, once it gets
// going. Here it gets going at a window's second frame request and is ready
// at its third, which it answers with a frame of unequal sides; it draws no
// frame and maps every window as asked, telling the frame on it first.
class LateManager {
public:
    static constexpr long kFrame[4] = {4, 5, 20, 6};  // left, right, top, bottom

    LateManager() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) return;
        root = DefaultRootWindow(display);
        check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        for (Window window : {check, root}) {
            XChangeProperty(display, window, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
        }
        const Atom supported[] = {atom("_NET_SUPPORTING_WM_CHECK"),
                                  atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")};
        XChangeProperty(display, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(supported), 3);
        XSelectInput(display, root, SubstructureNotifyMask | SubstructureRedirectMask);
        XSync(display, False);
        managerDisplay = display;
        earlierHandler = XSetErrorHandler(ignoreGoneWindows);
        running = std::thread([this] { manage(); });
    }

    ~LateManager() {
        if (display == nullptr) return;
        stop = true;
        running.join();
        XSetErrorHandler(earlierHandler);
        managerDisplay = nullptr;
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"}) {
            XDeleteProperty(display, root, atom(name));
        }
        XDestroyWindow(display, check);
        XCloseDisplay(display);
    }

    bool started() const { return display != nullptr; }

private:
    struct Asked {
        Window window;
        int frameRequests;
        std::vector<XConfigureRequestEvent> held;
    };

    Atom atom(const char* name) { return XInternAtom(display, name, False); }

    // As ICCCM has a manager answer a request that changes nothing: with a
    // synthetic ConfigureNotify of the window as it is, since the server
    // tells nothing then.
    void passOn(const XConfigureRequestEvent& asked) {
        Window unusedRoot = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        if (XGetGeometry(display, asked.window, &unusedRoot, &x, &y, &width, &height, &border,
                         &depth) != 0 &&
            (asked.value_mask & (CWX | CWY | CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
            asked.width == static_cast<int>(width) && asked.height == static_cast<int>(height)) {
            XEvent told = {};
            told.xconfigure.type = ConfigureNotify;
            told.xconfigure.event = asked.window;
            told.xconfigure.window = asked.window;
            told.xconfigure.x = x;
            told.xconfigure.y = y;
            told.xconfigure.width = asked.width;
            told.xconfigure.height = asked.height;
            told.xconfigure.border_width = static_cast<int>(border);
            XSendEvent(display, asked.window, False, StructureNotifyMask, &told);
            return;
        }
        XWindowChanges changes = {};
        changes.x = asked.x;
        changes.y = asked.y;
        changes.width = asked.width;
        changes.height = asked.height;
        changes.border_width = asked.border_width;
        changes.sibling = asked.above;
        changes.stack_mode = asked.detail;
        XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
    }

    void tellFrame(Window window) {
        XChangeProperty(display, window, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(kFrame), 4);
    }

    Asked& asked(Window window) {
        for (Asked& a : windows) {
            if (a.window == window) return a;
        }
        windows.push_back(Asked{window, 0, {}});
        return windows.back();
    }

    // Runs on its own thread; the display is used by no other until it ends.
    void manage() {
        const Atom request = atom("_NET_REQUEST_FRAME_EXTENTS");
        while (!stop) {
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 20);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapRequest) {
                    tellFrame(event.xmaprequest.window);
                    XMapWindow(display, event.xmaprequest.window);
                } else if (event.type == ConfigureRequest) {
                    Asked& a = asked(event.xconfigurerequest.window);
                    if (a.frameRequests == 1 || a.frameRequests == 2) {
                        a.held.push_back(event.xconfigurerequest);
                    } else {
                        passOn(event.xconfigurerequest);
                    }
                } else if (event.type == ClientMessage && event.xclient.message_type == request) {
                    Asked& a = asked(event.xclient.window);
                    ++a.frameRequests;
                    // Getting going: what was queued before the first
                    // request's drop is passed on; ready: the answer, then
                    // whatever came meanwhile.
                    if (a.frameRequests == 3) tellFrame(a.window);
                    if (a.frameRequests >= 2) {
                        for (const XConfigureRequestEvent& held : a.held) passOn(held);
                        a.held.clear();
                    }
                }
                XFlush(display);
            }
        }
    }

    // A probe window may be gone by the time the manager acts on what it
    // asked: BadWindow on the manager's own connection is no fault.
    static int ignoreGoneWindows(Display* from, XErrorEvent* error) {
        if (from == managerDisplay && error->error_code == BadWindow) return 0;
        return earlierHandler != nullptr ? earlierHandler(from, error) : 0;
    }
    static inline Display* managerDisplay = nullptr;
    static inline XErrorHandler earlierHandler = nullptr;

    Display* display;
    Window root = 0;
    Window check = 0;
    std::vector<Asked> windows;
    std::atomic<bool> stop{false};
    std::thread running;
};

// The driver asks the manager for its frame on a probe window, again while
// no answer comes, and takes a configure request passed on for the probe as
// the sign that no answer will come: only its latest request counts, so that
// one the manager passes on late is no such sign. AdjustWindowRectEx then
// grows a client by the manager's frame, for both kinds of window, and a
// window made at the rectangle gets the client asked for.
TEST_F(ManagerTest, FrameOfAManagerThatStartsLateIsItsAnswer) {
    LateManager manager;
    ASSERT_TRUE(manager.started());
    const DWORD styles[] = {WS_OVERLAPPEDWINDOW, WS_CAPTION | WS_SYSMENU};
    RECT rect = {};
    for (DWORD style : styles) {
        SCOPED_TRACE(style);
        rect = RECT{100, 80, 500, 380};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, style, FALSE, WS_EX_APPWINDOW));
        EXPECT_EQ(rect.left, 100 - 4);
        EXPECT_EQ(rect.top, 80 - 20);
        EXPECT_EQ(rect.right, 500 + 5);
        EXPECT_EQ(rect.bottom, 380 + 6);
    }
    ASSERT_TRUE(open("Late Manager", WS_CAPTION | WS_SYSMENU, rect));
    EXPECT_TRUE(pumpUntilSized({SIZE_RESTORED, MAKELPARAM(400, 300)}));
    // This manager puts the frame's corner, which it does not draw, where the
    // driver asks for it: there the client lies.
    const platform_test::XGeometry client = platform_test::xGeometry(xid);
    EXPECT_EQ(client.x, 100 - 4);
    EXPECT_EQ(client.y, 80 - 20);
    EXPECT_EQ(client.width, 400);
    EXPECT_EQ(client.height, 300);
    close();
}

}  // namespace
