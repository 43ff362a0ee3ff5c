// Framed windows on the desktops users have: a bare X server, where the driver
// draws nothing and accounts for Windows' frame, and a real window manager,
// whose frame is the frame. Each suite runs on its own display (see
// desktop_tests.cmake).
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/platform_test_support.h"
#include "tests/platform/desktop_x_support.h"

#include <X11/Xutil.h>

namespace {

using platform_test::findXWindow;
using platform_test::pollUntil;
using platform_test::pumpUntil;

constexpr const char* kClassName = "DesktopWindowTest";
constexpr int kWait = 5000;
// A caption without a sizing border.
constexpr DWORD kFixedFrameStyle = WS_CAPTION | WS_SYSMENU;

std::vector<LPARAM> sizesReported;

LRESULT CALLBACK sizeRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE && wParam == SIZE_RESTORED) sizesReported.push_back(lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = sizeRecordingProc;
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        platform_test::screenSize(screenWidth, screenHeight);
    }

    void TearDown() override {
        for (HWND hwnd : windows) DestroyWindow(hwnd);
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    // Creates and shows a window at an outer rectangle; its X window, 0 when
    // it did not appear.
    unsigned long open(const char* title, DWORD style, int x, int y, int width, int height) {
        sizesReported.clear();
        HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, title, style, x, y, width, height,
                                    nullptr, nullptr, nullptr, nullptr);
        if (hwnd == nullptr) return 0;
        windows.push_back(hwnd);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        return findXWindow(title, kWait);
    }

    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<HWND> windows;
};

// ------------------------------------------------------ no window manager

struct LimitCase {
    const char* title;
    DWORD style;
    int width;
    int height;
    // The client area on a 1024 x 768 screen and on a 1280 x 1024 one.
    int smallScreenWidth;
    int smallScreenHeight;
    int largeScreenWidth;
    int largeScreenHeight;
};

// Windows limits a framed window to its largest tracking size, the screen
// with a sizing frame and 2 px more on each side: 1044 x 788 on a 1024 x 768
// screen. The client area is what the frame leaves of the limited size, and
// the size message says so. A plain popup is not limited.
TEST_F(DesktopWindow, FramedWindowAskedLargerThanTheScreenIsLimitedAsOnWindows) {
    ASSERT_TRUE((screenWidth == 1024 && screenHeight == 768) ||
                (screenWidth == 1280 && screenHeight == 1024))
        << "runs on a 1024 x 768 or a 1280 x 1024 screen";
    const bool small = screenWidth == 1024;
    const LimitCase cases[] = {
        // AdjustWindowRectEx's rectangle for a 1024 x 768 client area.
        {"Limit Sizable", WS_OVERLAPPEDWINDOW, 1040, 807, 1024, 749, 1024, 768},
        {"Limit Fixed", kFixedFrameStyle, 1100, 900, 1038, 759, 1094, 871},
        {"Limit Popup", WS_POPUP, 1100, 900, 1100, 900, 1100, 900},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.title);
        const unsigned long xid = open(c.title, c.style, 0, 0, c.width, c.height);
        ASSERT_NE(xid, 0u);
        const int width = small ? c.smallScreenWidth : c.largeScreenWidth;
        const int height = small ? c.smallScreenHeight : c.largeScreenHeight;
        const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
        EXPECT_EQ(geometry.width, width);
        EXPECT_EQ(geometry.height, height);
        ASSERT_EQ(sizesReported.size(), 1u);
        EXPECT_EQ(sizesReported[0], MAKELPARAM(width, height));
    }
}

// ---------------------------------------------------- under a window manager

bool managerRunning() {
    return !desktop_test::cardinals(0, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

struct Rect {
    int x;
    int y;
    int width;
    int height;
};

// The work area of the first desktop, as the manager publishes it.
Rect workArea() {
    const std::vector<long> v = desktop_test::cardinals(0, "_NET_WORKAREA");
    if (v.size() < 4) return Rect{0, 0, 0, 0};
    return Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                static_cast<int>(v[3])};
}

class ManagedWindow : public DesktopWindow {
protected:
    void SetUp() override {
        if (!managerRunning()) GTEST_SKIP() << "needs a window manager";
        DesktopWindow::SetUp();
    }

    // The window as the manager placed it: its frame's outer rectangle from
    // the client's place and the manager's frame extents.
    void expectPlaced(unsigned long xid, const Rect& asked, const Rect& outer) {
        const desktop_test::Extents frame = desktop_test::frameExtents(xid);
        // openbox draws a border, a title bar and a handle.
        EXPECT_GT(frame.top, 0) << "the manager told no frame";
        const platform_test::XGeometry client = platform_test::xGeometry(xid);
        ASSERT_TRUE(client.found);
        EXPECT_EQ(client.x - frame.left, outer.x);
        EXPECT_EQ(client.y - frame.top, outer.y);
        EXPECT_EQ(client.width + frame.left + frame.right, outer.width);
        EXPECT_EQ(client.height + frame.top + frame.bottom, outer.height);
        // A manager that gave less than asked for has resized the window
        // after the show: the program hears of it at its next look.
        pumpUntil(windows.back(), [] { return true; }, kWait);
        const bool limited = outer.width != asked.width || outer.height != asked.height;
        ASSERT_EQ(sizesReported.size(), limited ? 2u : 1u);
        EXPECT_EQ(sizesReported.back(), MAKELPARAM(client.width, client.height));
    }
};

// AdjustWindowRectEx grows a client rectangle by the frame the manager draws,
// so that an adjusted rectangle gives exactly the client size asked for.
TEST_F(ManagedWindow, AdjustWindowRectExUsesTheManagersFrame) {
    const DWORD styles[] = {WS_OVERLAPPEDWINDOW, kFixedFrameStyle};
    for (DWORD style : styles) {
        SCOPED_TRACE(style == WS_OVERLAPPEDWINDOW ? "sizable" : "fixed");
        RECT rect = {100, 80, 500, 380};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, style, FALSE, WS_EX_APPWINDOW));
        const unsigned long xid = open(style == WS_OVERLAPPEDWINDOW ? "Adjusted Sizable" : "Adjusted Fixed",
                                       style, rect.left, rect.top, rect.right - rect.left,
                                       rect.bottom - rect.top);
        ASSERT_NE(xid, 0u);
        const desktop_test::Extents frame = desktop_test::frameExtents(xid);
        EXPECT_EQ(rect.left, 100 - frame.left);
        EXPECT_EQ(rect.top, 80 - frame.top);
        EXPECT_EQ(rect.right, 500 + frame.right);
        EXPECT_EQ(rect.bottom, 380 + frame.bottom);
        const platform_test::XGeometry client = platform_test::xGeometry(xid);
        EXPECT_EQ(client.x, 100);
        EXPECT_EQ(client.y, 80);
        EXPECT_EQ(client.width, 400);
        EXPECT_EQ(client.height, 300);
    }
    // A popup has no frame under a manager either.
    RECT popup = {0, 0, 1024, 768};
    ASSERT_TRUE(AdjustWindowRectEx(&popup, WS_POPUP, FALSE, WS_EX_APPWINDOW));
    EXPECT_EQ(popup.left, 0);
    EXPECT_EQ(popup.top, 0);
    EXPECT_EQ(popup.right, 1024);
    EXPECT_EQ(popup.bottom, 768);
}

// A title bar needs the whole caption: a window with only its border or only
// its dialog frame is drawn without one, as a popup is.
TEST_F(ManagedWindow, APartOfTheCaptionGetsNoTitleBar) {
    const struct {
        const char* title;
        DWORD style;
    } cases[] = {{"Border Only", WS_POPUP | WS_BORDER}, {"Dialog Frame Only", WS_POPUP | WS_DLGFRAME}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const unsigned long xid = open(c.title, c.style, 100, 80, 400, 300);
        ASSERT_NE(xid, 0u);
        // The manager tells every window it manages its frame, none too.
        ASSERT_TRUE(pollUntil(
            [&] { return desktop_test::cardinals(xid, "_NET_FRAME_EXTENTS").size() == 4; }, kWait));
        EXPECT_EQ(desktop_test::frameExtents(xid).top, 0);
    }
}

// The position asked for is the frame's corner, and the client area what the
// manager's frame leaves of the outer rectangle.
TEST_F(ManagedWindow, OuterRectangleIsTheManagersFrame) {
    const unsigned long xid = open("Managed Outer", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300);
    ASSERT_NE(xid, 0u);
    expectPlaced(xid, Rect{100, 50, 400, 300}, Rect{100, 50, 400, 300});
}

// A window asked larger than the work area, or reaching past it, is limited
// to it and moved into it, as the manager keeps it; below a panel the work
// area is smaller than the screen.
TEST_F(ManagedWindow, WindowStaysWithinTheWorkArea) {
    ASSERT_EQ(screenWidth, 1024);
    ASSERT_EQ(screenHeight, 768);
    Display* panelDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(panelDisplay, nullptr);
    struct Case {
        const char* title;
        Rect asked;
        bool withPanel;
        Rect placed;  // the frame's outer rectangle
    };
    const Case cases[] = {
        {"Managed Large", {0, 0, 1040, 807}, false, {0, 0, 1024, 768}},
        {"Managed Off The Edge", {824, 100, 400, 300}, false, {624, 100, 400, 300}},
        {"Managed Above Panel", {0, 0, 1040, 807}, true, {0, 0, 1024, 728}},
        {"Managed Into Panel", {50, 668, 400, 300}, true, {50, 428, 400, 300}},
    };
    Window panel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.withPanel && panel == 0) {
            // A dock along the bottom that reserves 40 px, as a desktop's panel does.
            panel = XCreateSimpleWindow(panelDisplay, DefaultRootWindow(panelDisplay), 0, 728,
                                        1024, 40, 0, 0, 0);
            const Atom dock = XInternAtom(panelDisplay, "_NET_WM_WINDOW_TYPE_DOCK", False);
            XChangeProperty(panelDisplay, panel,
                            XInternAtom(panelDisplay, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
            const long strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1023};
            XChangeProperty(panelDisplay, panel,
                            XInternAtom(panelDisplay, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                            32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
            XMapWindow(panelDisplay, panel);
            XSync(panelDisplay, False);
            ASSERT_TRUE(pollUntil([] { return workArea().height == 728; }, kWait))
                << "the manager did not leave room for the panel";
        }
        const unsigned long xid = open(c.title, WS_OVERLAPPEDWINDOW, c.asked.x, c.asked.y,
                                       c.asked.width, c.asked.height);
        ASSERT_NE(xid, 0u);
        expectPlaced(xid, c.asked, c.placed);
    }
    if (panel != 0) XDestroyWindow(panelDisplay, panel);
    XCloseDisplay(panelDisplay);
}

// ------------------------------------------------- minimised, whatever order

// What a window manager does to a window when it minimises, maximises and
// restores it, done here from outside on a bare X server.
enum class Act {
    kIconic,     // WM_STATE IconicState
    kNormal,     // WM_STATE NormalState
    kHide,       // _NET_WM_STATE_HIDDEN added
    kUnhide,     // ... and taken away
    kMaximise,   // _NET_WM_STATE_MAXIMIZED_VERT and _HORZ added
    kMaximiseVertically,    // _NET_WM_STATE_MAXIMIZED_VERT alone, as a tiling manager does
    kMaximiseHorizontally,  // _NET_WM_STATE_MAXIMIZED_HORZ alone
    kUnmaximise,            // neither
    kGrow,       // the client area made the screen's size, as a maximise does
    kGrowTall,   // ... its height alone
    kGrowWide,   // ... its width alone
    kShrink,     // the client area made 300 x 200
    kUnmap,
    kMap,
    kFocusAway,  // the keyboard focus to the root
};

class ManagerActs {
public:
    explicit ManagerActs(unsigned long window) : display(XOpenDisplay(nullptr)), window(window) {}
    ~ManagerActs() {
        if (display != nullptr) XCloseDisplay(display);
    }

    bool open() const { return display != nullptr; }

    void perform(Act act) {
        switch (act) {
            case Act::kIconic: setWmState(IconicState); break;
            case Act::kNormal: setWmState(NormalState); break;
            case Act::kHide: hidden = true; writeNetState(); break;
            case Act::kUnhide: hidden = false; writeNetState(); break;
            case Act::kMaximise: vertical = horizontal = true; writeNetState(); break;
            case Act::kMaximiseVertically: vertical = true; writeNetState(); break;
            case Act::kMaximiseHorizontally: horizontal = true; writeNetState(); break;
            case Act::kUnmaximise: vertical = horizontal = false; writeNetState(); break;
            case Act::kGrow: XResizeWindow(display, window, 1024, 768); break;
            case Act::kGrowTall: XResizeWindow(display, window, 300, 768); break;
            case Act::kGrowWide: XResizeWindow(display, window, 1024, 200); break;
            case Act::kShrink: XResizeWindow(display, window, 300, 200); break;
            case Act::kUnmap: XUnmapWindow(display, window); break;
            case Act::kMap: XMapWindow(display, window); break;
            case Act::kFocusAway:
                XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot,
                               CurrentTime);
                break;
        }
        XSync(display, False);
    }

    // A close request after everything done so far (every act is synced):
    // the window's procedure seeing it means the driver has read every event
    // before it.
    bool sendMarker() { return platform_test::sendDeleteWindow(window); }

private:
    void setWmState(long state) {
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        const long value[2] = {state, 0};
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value), 2);
    }

    void writeNetState() {
        std::vector<Atom> atoms;
        if (hidden) atoms.push_back(XInternAtom(display, "_NET_WM_STATE_HIDDEN", False));
        if (vertical) atoms.push_back(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        if (horizontal) {
            atoms.push_back(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        }
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
    }

    Display* display;
    Window window;
    bool hidden = false;
    bool vertical = false;
    bool horizontal = false;
};

using platform_test::SizeMessage;
using platform_test::markersSeen;
using platform_test::sizeMessages;

// A 400 x 300 window on a bare X server, and its manager's doings acted out.
class WindowStates : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = platform_test::recordSizesAndMarkers;
        windowClass.lpszClassName = "WindowStatesTest";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }

    void TearDown() override {
        close();
        EXPECT_TRUE(UnregisterClassA("WindowStatesTest", nullptr));
    }

    // Creates and shows the window and finds it on the X server.
    bool open(const char* title) {
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, "WindowStatesTest", title, WS_OVERLAPPEDWINDOW,
                               0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        if (hwnd == nullptr) return false;
        ShowWindow(hwnd, SW_SHOWNORMAL);
        xid = findXWindow(title, kWait);
        if (xid == 0) return false;
        manager = std::make_unique<ManagerActs>(xid);
        return manager->open();
    }

    // Returns once the window has read everything done to it so far.
    bool settle() {
        const int before = markersSeen;
        return manager->sendMarker() && pumpUntil(hwnd, [&] { return markersSeen > before; }, kWait);
    }

    void close() {
        manager.reset();
        if (hwnd != nullptr) DestroyWindow(hwnd);
        hwnd = nullptr;
    }

    HWND hwnd = nullptr;
    unsigned long xid = 0;
    std::unique_ptr<ManagerActs> manager;
};

// The shell draws while the last WM_SIZE was not SIZE_MINIMIZED. Managers
// tell a minimise and a maximise made meanwhile in orders of their own
// (xfwm4, mutter and kwin: hidden, minimised, focus lost, then maximised,
// for a window they had maximised); from the minimise on the window hears
// nothing more until it is restored, and then that it is maximised.
TEST_F(WindowStates, MinimisedStaysMinimisedUntilRestoredWhateverTheOrder) {
    struct Case {
        const char* title;
        std::vector<Act> minimise;
        std::vector<Act> restore;
    };
    const Case cases[] = {
        {"Hidden First",
         {Act::kIconic, Act::kHide, Act::kUnmap, Act::kFocusAway, Act::kMaximise, Act::kGrow},
         {Act::kMap, Act::kNormal, Act::kUnhide}},
        {"Focus First",
         {Act::kFocusAway, Act::kHide, Act::kIconic, Act::kUnmap, Act::kGrow, Act::kMaximise},
         {Act::kUnhide, Act::kNormal, Act::kMap}},
        {"Maximised Before Unmapped",
         {Act::kHide, Act::kMaximise, Act::kIconic, Act::kFocusAway, Act::kGrow, Act::kUnmap},
         {Act::kNormal, Act::kMap, Act::kUnhide}},
    };
    const SizeMessage minimised = {SIZE_MINIMIZED, 0};
    const SizeMessage maximised = {SIZE_MAXIMIZED, MAKELPARAM(1024, 768)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(open(c.title));
        ASSERT_TRUE(platform_test::focusXWindow(xid));
        ASSERT_TRUE(settle());
        sizeMessages.clear();

        for (Act act : c.minimise) manager->perform(act);
        ASSERT_TRUE(settle());
        EXPECT_EQ(sizeMessages, std::vector<SizeMessage>{minimised}) << "told while minimised";

        for (Act act : c.restore) manager->perform(act);
        ASSERT_TRUE(settle());
        EXPECT_EQ(sizeMessages, (std::vector<SizeMessage>{minimised, maximised}))
            << "the restore told otherwise";
        close();
    }
}

// A window maximised one way only (a tiling manager's half of the screen) is
// not maximised: Windows knows no such state, and the shell hears a restored
// window of the new size. Maximised both ways it is maximised, also when it
// was as large as the screen already, and restored when the manager takes
// the maximise back, whatever its size.
TEST_F(WindowStates, MaximisedOnlyWhenMaximisedBothWays) {
    struct Case {
        const char* title;
        Act from;  // the size it has before
        std::vector<Act> acts;
        SizeMessage last;
    };
    const Case cases[] = {
        {"Vertically", Act::kShrink, {Act::kMaximiseVertically, Act::kGrowTall},
         {SIZE_RESTORED, MAKELPARAM(300, 768)}},
        {"Horizontally", Act::kShrink, {Act::kMaximiseHorizontally, Act::kGrowWide},
         {SIZE_RESTORED, MAKELPARAM(1024, 200)}},
        {"Both Ways", Act::kShrink, {Act::kMaximise, Act::kGrow},
         {SIZE_MAXIMIZED, MAKELPARAM(1024, 768)}},
        {"Both Ways At Its Size", Act::kGrow, {Act::kMaximise},
         {SIZE_MAXIMIZED, MAKELPARAM(1024, 768)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(open(c.title));
        manager->perform(c.from);
        ASSERT_TRUE(settle());
        sizeMessages.clear();

        for (Act act : c.acts) manager->perform(act);
        ASSERT_TRUE(settle());
        ASSERT_FALSE(sizeMessages.empty());
        EXPECT_EQ(sizeMessages.back(), c.last);
        for (const SizeMessage& told : sizeMessages) EXPECT_EQ(told.kind, c.last.kind);

        // The maximise taken back, at the same size: only a maximised window
        // has news.
        sizeMessages.clear();
        manager->perform(Act::kUnmaximise);
        ASSERT_TRUE(settle());
        const std::vector<SizeMessage> restored = {{SIZE_RESTORED, c.last.size}};
        EXPECT_EQ(sizeMessages,
                  c.last.kind == SIZE_MAXIMIZED ? restored : std::vector<SizeMessage>{});
        close();
    }
}

// ------------------------------------------------- a manager of root properties

// What a window manager tells clients, and nothing more: the root names a
// check window that names itself, two desktops with a work area each, the
// second current, and a thread that answers frame requests with a frame of
// unequal sides and, as managers do, writes that frame on every window it is
// asked to map before it maps it. It draws no frame and moves nothing, so a
// client window lies where the driver puts it. One that does not tell lists
// frame requests and never answers them (fluxbox): its frame shows only on
// the window it has mapped.
class PropertyManager {
public:
    static constexpr long kFrame[4] = {4, 5, 20, 6};  // left, right, top, bottom

    explicit PropertyManager(bool tellsFrames = true)
        : display(XOpenDisplay(nullptr)), tellsFrames(tellsFrames) {
        if (display == nullptr) return;
        root = DefaultRootWindow(display);
        check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        setWindows(check, "_NET_SUPPORTING_WM_CHECK", check);
        setWindows(root, "_NET_SUPPORTING_WM_CHECK", check);
        const Atom supported[] = {atom("_NET_SUPPORTING_WM_CHECK"), atom("_NET_WORKAREA"),
                                  atom("_NET_CURRENT_DESKTOP"), atom("_NET_NUMBER_OF_DESKTOPS"),
                                  atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")};
        XChangeProperty(display, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(supported), 6);
        const long desktops = 2;
        const long current = 1;
        // The second desktop's area lies away from every edge of the first's.
        const long areas[8] = {0, 0, 1024, 768, 100, 50, 800, 600};
        setCardinals("_NET_NUMBER_OF_DESKTOPS", &desktops, 1);
        setCardinals("_NET_CURRENT_DESKTOP", &current, 1);
        setCardinals("_NET_WORKAREA", areas, 8);
        // Frame requests are sent to the root for the managers that listen
        // there.
        XSelectInput(display, root, SubstructureNotifyMask | SubstructureRedirectMask);
        XSync(display, False);
        managerDisplay = display;
        earlierHandler = XSetErrorHandler(ignoreGoneWindows);
        answering = std::thread([this] { answerFrameRequests(); });
    }

    ~PropertyManager() {
        if (display == nullptr) return;
        stop = true;
        answering.join();
        XSetErrorHandler(earlierHandler);
        managerDisplay = nullptr;
        const char* rootProperties[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",
                                        "_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP",
                                        "_NET_WORKAREA"};
        for (const char* name : rootProperties) XDeleteProperty(display, root, atom(name));
        leave();
        XCloseDisplay(display);
    }

    bool started() const { return display != nullptr; }

    // The manager ends as a crashed one does: its check window goes, and what
    // it wrote on the root stays.
    void leave() {
        if (check == 0) return;
        gone = true;
        XDestroyWindow(display, check);
        XSync(display, False);
        check = 0;
    }

private:
    Atom atom(const char* name) { return XInternAtom(display, name, False); }

    void setWindows(Window window, const char* property, Window value) {
        XChangeProperty(display, window, atom(property), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }

    void setCardinals(const char* property, const long* values, int count) {
        XChangeProperty(display, root, atom(property), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values), count);
    }

    // Runs on its own thread; the display is used by no other until it ends.
    void answerFrameRequests() {
        const Atom request = atom("_NET_REQUEST_FRAME_EXTENTS");
        const Atom extents = atom("_NET_FRAME_EXTENTS");
        while (!stop) {
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 20);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapRequest) {
                    // Until the manager has gone it tells the frame on the
                    // window too; either way the window is mapped as asked.
                    if (!gone) {
                        XChangeProperty(display, event.xmaprequest.window, extents, XA_CARDINAL,
                                        32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(kFrame), 4);
                    }
                    XMapWindow(display, event.xmaprequest.window);
                } else if (event.type == ConfigureRequest) {
                    const XConfigureRequestEvent& asked = event.xconfigurerequest;
                    XWindowChanges changes = {};
                    changes.x = asked.x;
                    changes.y = asked.y;
                    changes.width = asked.width;
                    changes.height = asked.height;
                    changes.border_width = asked.border_width;
                    changes.sibling = asked.above;
                    changes.stack_mode = asked.detail;
                    XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask),
                                     &changes);
                } else if (tellsFrames && event.type == ClientMessage &&
                           event.xclient.message_type == request) {
                    XChangeProperty(display, event.xclient.window, extents, XA_CARDINAL, 32,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(kFrame),
                                    4);
                }
                XFlush(display);
            }
        }
    }

    // A window the driver destroys may be gone by the time the manager
    // answers its request, as with any manager: BadWindow on the manager's
    // own connection is no fault. Every other error, the driver's included,
    // goes to the handler that was there before.
    static int ignoreGoneWindows(Display* from, XErrorEvent* error) {
        if (from == managerDisplay && error->error_code == BadWindow) return 0;
        return earlierHandler != nullptr ? earlierHandler(from, error) : 0;
    }
    static inline Display* managerDisplay = nullptr;
    static inline XErrorHandler earlierHandler = nullptr;

    Display* display;
    const bool tellsFrames;
    Window root = 0;
    Window check = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> gone{false};
    std::thread answering;
};

// On the second desktop the work area is that desktop's and the frame the
// manager's; once the manager has gone, its leftovers on the root are no
// manager, and the window gets Windows' own frame on the whole screen again.
TEST_F(DesktopWindow, FramesAndWorkAreaComeFromTheManagerWhileItRuns) {
    ASSERT_EQ(screenWidth, 1024);
    ASSERT_EQ(screenHeight, 768);
    PropertyManager manager;
    ASSERT_TRUE(manager.started());
    struct Case {
        const char* title;
        DWORD style;
        bool managerGone;
        Rect asked;
        Rect client;
    };
    const Case cases[] = {
        // Limited to the second desktop's 800 x 600 at (100, 50), less the
        // manager's frame of 4, 5, 20 and 6 px.
        {"Second Desktop Large", WS_OVERLAPPEDWINDOW, false, {0, 0, 1040, 807}, {100, 50, 791, 574}},
        {"Second Desktop Corner", kFixedFrameStyle, false, {850, 600, 200, 150},
         {700, 500, 191, 124}},
        // Within the area it stays where it asked; before its start it is
        // moved to it.
        {"Second Desktop Inside", kFixedFrameStyle, false, {650, 420, 200, 150},
         {650, 420, 191, 124}},
        {"Second Desktop Before", kFixedFrameStyle, false, {20, 10, 200, 150},
         {100, 50, 191, 124}},
        // Windows' frames: 8 px sides and a 23 px caption when sizable, 3 px
        // when fixed; the sizable window no taller than 788 px outside.
        {"Manager Gone Large", WS_OVERLAPPEDWINDOW, true, {0, 0, 1040, 807}, {8, 31, 1024, 749}},
        {"Manager Gone Fixed", kFixedFrameStyle, true, {850, 600, 200, 150},
         {853, 626, 194, 121}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.managerGone) manager.leave();
        const unsigned long xid =
            open(c.title, c.style, c.asked.x, c.asked.y, c.asked.width, c.asked.height);
        ASSERT_NE(xid, 0u);
        const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
        EXPECT_EQ(geometry.x, c.client.x);
        EXPECT_EQ(geometry.y, c.client.y);
        EXPECT_EQ(geometry.width, c.client.width);
        EXPECT_EQ(geometry.height, c.client.height);
        // Under a manager the show tells Windows' own size and, where the
        // manager gave another, the program hears the real one at its next
        // look; with none, Windows' size is the size, told once.
        pumpUntil(windows.back(), [] { return true; }, kWait);
        ASSERT_FALSE(sizesReported.empty());
        EXPECT_LE(sizesReported.size(), c.managerGone ? 1u : 2u);
        EXPECT_EQ(sizesReported.back(), MAKELPARAM(c.client.width, c.client.height));
    }
}

// A manager may change its frame after the window is mapped (fluxbox adds
// its bottom handle a moment later): the window is fitted again, so that the
// whole new frame lies in the work area, and the program is told its new size.
TEST_F(DesktopWindow, AFrameChangedAfterTheMapIsFittedIntoTheWorkAreaAgain) {
    ASSERT_EQ(screenWidth, 1024);
    ASSERT_EQ(screenHeight, 768);
    PropertyManager manager;
    ASSERT_TRUE(manager.started());
    // On the second desktop (100, 50, 800 x 600), a client of 191 x 124
    // within the manager's frame of 4, 5, 20 and 6 px.
    const unsigned long xid = open("Late Frame", WS_OVERLAPPEDWINDOW, 300, 500, 200, 150);
    ASSERT_NE(xid, 0u);
    pumpUntil(windows.back(), [] { return !sizesReported.empty(); }, kWait);
    ASSERT_EQ(platform_test::xGeometry(xid).height, 124);
    // The bottom grows to 36 px, and the frame would reach 10 px past the
    // work area: the driver asks for the frame's corner where the whole frame
    // ends at the area's bottom (470 + 20 + 124 + 36 = 650), keeping the size.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const long wider[4] = {4, 5, 20, 36};
    XChangeProperty(other, xid, XInternAtom(other, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(wider), 4);
    XCloseDisplay(other);
    const bool moved = pumpUntil(
        windows.back(), [xid] { return platform_test::xGeometry(xid).y != 500; }, kWait);
    EXPECT_TRUE(moved);
    const platform_test::XGeometry geometry = platform_test::xGeometry(xid);
    EXPECT_EQ(geometry.x, 296);
    EXPECT_EQ(geometry.y, 470);
    EXPECT_EQ(geometry.width, 191);
    EXPECT_EQ(geometry.height, 124);
}

// A manager that does not tell its frame before the map: the window is placed
// as if it had none, and once mapped it is moved and sized so that the frame
// the manager drew lies within the second desktop's work area, 800 x 600 at
// (100, 50). This manager puts the frame's corner, which it does not draw,
// where the driver asks for it: there the client lies. Later windows of the
// kind take the frame drawn around the first.
TEST_F(DesktopWindow, FramesAndWorkAreaHoldTheFrameOnlyDrawnAtTheMap) {
    ASSERT_EQ(screenWidth, 1024);
    ASSERT_EQ(screenHeight, 768);
    struct Case {
        const char* title;
        bool newManager;  // one that has just started, and has drawn no frame yet
        DWORD style;
        Rect asked;
        Rect client;
    };
    const Case cases[] = {
        // The frame's 20 px title and 6 px bottom push it 6 px past the bottom.
        {"Untold Bottom", true, kFixedFrameStyle, {300, 560, 200, 150}, {296, 474, 200, 150}},
        // Its 4 and 5 px sides push it 5 px past the right edge.
        {"Untold Right", true, kFixedFrameStyle, {700, 100, 200, 150}, {691, 80, 200, 150}},
        // As large as the area before the map, less the frame after it.
        {"Untold Large", true, WS_OVERLAPPEDWINDOW, {0, 0, 1040, 807}, {100, 50, 791, 574}},
        // Inside the area with its frame: left where it is.
        {"Untold Inside", true, kFixedFrameStyle, {400, 300, 200, 150}, {400, 300, 200, 150}},
        // The frame is known now: the client is what it leaves of the rectangle.
        {"Untold Second", false, kFixedFrameStyle, {400, 300, 200, 150}, {400, 300, 191, 124}},
    };
    std::unique_ptr<PropertyManager> manager;
    // The server hands a new connection the ids of the one that closed last:
    // a connection opened between them gives the next manager a check window
    // of another id, as a manager started later has.
    std::vector<Display*> spacers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.newManager) {
            manager.reset();
            spacers.push_back(XOpenDisplay(nullptr));
            manager = std::make_unique<PropertyManager>(false);
            ASSERT_TRUE(manager->started());
        }
        const unsigned long xid =
            open(c.title, c.style, c.asked.x, c.asked.y, c.asked.width, c.asked.height);
        ASSERT_NE(xid, 0u);
        platform_test::XGeometry geometry = {};
        EXPECT_TRUE(pollUntil(
            [&] {
                geometry = platform_test::xGeometry(xid);
                return geometry.x == c.client.x && geometry.y == c.client.y &&
                       geometry.width == c.client.width && geometry.height == c.client.height;
            },
            kWait))
            << geometry.x << "," << geometry.y << " " << geometry.width << "x" << geometry.height;
        pumpUntil(windows.back(), [&] {
            return !sizesReported.empty() &&
                   sizesReported.back() == MAKELPARAM(c.client.width, c.client.height);
        }, kWait);
        ASSERT_FALSE(sizesReported.empty());
        EXPECT_EQ(sizesReported.back(), MAKELPARAM(c.client.width, c.client.height));
    }
    manager.reset();
    for (Display* spacer : spacers) {
        if (spacer != nullptr) XCloseDisplay(spacer);
    }
}

// ---------------------------------------------------------- the video driver

// Run with SDL_VIDEODRIVER=wayland on an X display without any Wayland
// compositor (see desktop_tests.cmake): the driver takes X11 all the same,
// since it relies on it.
TEST_F(DesktopWindow, XIsTakenWheneverAnXDisplayAnswers) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || std::string(asked) == "x11") GTEST_SKIP() << "needs SDL_VIDEODRIVER set to another driver";
    const unsigned long xid = open("Driver Window", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    EXPECT_NE(xid, 0u) << "no window on the X display";
}

}  // namespace
