// The Win32 contract: what a window procedure receives for given platform
// calls and user input, one table of cases run against every implementation
// of platform/win32.h — the fake (no display), the Linux driver under Xvfb,
// the browser driver in headless Chromium and the real API under Wine.
//
// Each case makes its calls, has the user act (through the input agent, which
// types and moves the mouse with XTest), pumps the queue and compares what
// was received with the expected sequence, field by field where the field
// matters. Where an implementation differs on purpose, the expected entry
// or the target's traits (contract_harness.h) say so and which one; where
// Wine differs from Windows' documented behaviour, the documented behaviour
// is the contract.
#include <atomic>

#include "contract_harness.h"

namespace {

// ------------------------------------------------------------------- classes

TEST_F(Contract, ClassRegistrationAndUnregistration) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = kClassName;
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "a class name is registered once";
    wc.lpszClassName = "contractclass";
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "class names ignore case";
    wc.lpszClassName = "Second";
    wc.cbSize = sizeof wc - 1;
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "a record of the wrong size is refused";
    wc.cbSize = sizeof wc;
    EXPECT_NE(RegisterClassExA(&wc), 0);
    HWND hwnd = create(WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(UnregisterClassA(kClassName, nullptr)) << "a class with windows stays";
    EXPECT_TRUE(UnregisterClassA("Second", nullptr));
    EXPECT_FALSE(UnregisterClassA("Second", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "Second", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

// ------------------------------------------------- creating, showing, hiding

TEST_F(Contract, PopupCreatedShownHiddenShownAgain) {
    HWND hwnd = create(WS_POPUP, kPopupX, kPopupY, kPopupWidth, kPopupHeight);
    ASSERT_NE(hwnd, nullptr);
    // A popup learns its size inside CreateWindowExA.
    EXPECT_TRUE(okSequence(received, {msg(WM_CREATE), size(SIZE_RESTORED, 200, 150)},
                           {WM_CREATE, WM_SIZE, WM_ACTIVATE}));
    received.clear();
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    pump(200);
    // Showing activates it; the Linux driver asks about the screen saver there,
    // since it cannot ask when the saver would start (Windows asks then).
    EXPECT_TRUE(okSequence(received,
                           {msgW(WM_ACTIVATE, WA_ACTIVE, 0xFFFF),
                            notOn(msgW(WM_SYSCOMMAND, SC_SCREENSAVE), kOnWindows)},
                           {WM_CREATE, WM_SIZE, WM_ACTIVATE, WM_SYSCOMMAND}));
    received.clear();
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    pump(200);
    // Hiding deactivates, showing again activates; neither changes a size
    // or tells one.
    EXPECT_TRUE(okSequence(received,
                           {msgW(WM_ACTIVATE, WA_INACTIVE, 0xFFFF), msgW(WM_ACTIVATE, WA_ACTIVE, 0xFFFF),
                            notOn(msgW(WM_SYSCOMMAND, SC_SCREENSAVE), kOnWindows)},
                           {WM_CREATE, WM_SIZE, WM_ACTIVATE, WM_SYSCOMMAND}));
}

TEST_F(Contract, FramedWindowLearnsItsSizeWhenFirstShown) {
    RECT rect = {0, 0, 400, 300};
    ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
    EXPECT_LT(rect.left, 0);
    EXPECT_LT(rect.top, rect.left) << "the caption adds to the top";
    EXPECT_EQ(rect.right - 400, -rect.left) << "the sides are alike";
    // The driver's own metrics, those of Windows 10 at 96 DPI; under a window
    // manager the Linux driver takes the manager's frame, and Wine has its own.
    if (here().drawsWindowsFrame) {
        EXPECT_EQ(rect.left, -8);
        EXPECT_EQ(rect.top, -31);
        EXPECT_EQ(rect.bottom, 308);
    }
    HWND hwnd = create(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                       rect.right - rect.left, rect.bottom - rect.top, WS_EX_APPWINDOW);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(okSequence(received, {msg(WM_CREATE)}, {WM_CREATE, WM_SIZE}));
    received.clear();
    ShowWindow(hwnd, SW_SHOW);
    pump(300);
    // Shown, it is activated and then learns its size: exactly the asked
    // client size, from the adjusted rectangle.
    EXPECT_TRUE(okSequence(received,
                           {msgW(WM_ACTIVATE, WA_ACTIVE, 0xFFFF), size(SIZE_RESTORED, 400, 300)},
                           {WM_SIZE, WM_ACTIVATE}));
    received.clear();
    ShowWindow(hwnd, SW_HIDE);
    ShowWindow(hwnd, SW_SHOW);
    pump(200);
    EXPECT_TRUE(okSequence(received, {}, {WM_SIZE, WM_CREATE}));
}

// A framed window asked larger than the 1024 x 768 screen the suite runs on
// (the null driver's screen, and the browser's in the suite's Chromium)
// is limited to the largest tracking size (SM_CYMAXTRACK: the screen, a
// sizing frame on either side and 2 px more), and the size message tells the
// smaller client area: 1024 x 749 with the driver's frame (8 px sides and
// bottom, a 31 px top), 1024 x 753 with Wine's thinner one. Under a window
// manager the show tells what Windows would have made of the rectangle with
// the manager's frame (openbox's default theme: 1 px sides, 25 px top and
// bottom together; 1024 x 763), and the manager's work area, frame included,
// follows as a resize: the whole screen less the frame, 1022 x 743.
TEST_F(Contract, FramedWindowLargerThanTheScreenIsLimited) {
    const char* manager = std::getenv("ORVANTH_WINDOW_MANAGER");
    if (manager != nullptr && std::string(manager) != "openbox") {
        GTEST_SKIP() << "no figures for " << manager;
    }
    const std::vector<Expected> sizes = {
        onlyOn(size(SIZE_RESTORED, 1024, 749), kOnFake | kOnLinuxBare | kOnBrowser),
        onlyOn(size(SIZE_RESTORED, 1024, 753), kOnWindows),
        onlyOn(size(SIZE_RESTORED, 1024, 763), kOnLinuxManaged),
        onlyOn(size(SIZE_RESTORED, 1022, 743), kOnLinuxManaged)};
    RECT rect = {0, 0, 1024, 768};
    ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0));
    HWND hwnd = create(WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    pump(300);
    EXPECT_TRUE(okSequence(received, sizes, {WM_SIZE}));
}

TEST_F(Contract, MinimisedAndRestoredThroughTheSystemCommands) {
    if (!here().minimises) GTEST_SKIP() << here().whyNoMinimise;
    RECT rect = {0, 0, 300, 200};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND hwnd = create(WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    pump(300);
    received.clear();
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    pump(600);
    EXPECT_TRUE(okSequence(received, {msgW(WM_SYSCOMMAND, SC_MINIMIZE), msgW(WM_SIZE, SIZE_MINIMIZED)},
                           {WM_SIZE, WM_SYSCOMMAND}));
    // Hidden and shown again it stays minimised, and nothing tells a size.
    // Not yet in the Linux driver: there showing the hidden window maps it,
    // and the manager takes a map as the end of the minimise.
    if (here().staysMinimisedOverAShow) {
        received.clear();
        ShowWindow(hwnd, SW_HIDE);
        pump(300);
        ShowWindow(hwnd, SW_SHOW);
        pump(600);
        EXPECT_TRUE(okSequence(received, {}, {WM_SIZE}));
    }
    received.clear();
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    pump(600);
    // The restore tells the client size again.
    EXPECT_TRUE(okSequence(received, {msgW(WM_SYSCOMMAND, SC_RESTORE), size(SIZE_RESTORED, 300, 200)},
                           {WM_SIZE, WM_SYSCOMMAND}));
}

// ------------------------------------------------------------- the messages

TEST_F(Contract, PostedMessagesArriveInOrderWithTheirValues) {
    HWND first = create(WS_POPUP, 0, 0, 50, 50);
    HWND second = create(WS_POPUP, 60, 0, 50, 50);
    ASSERT_NE(second, nullptr);
    pump(50);
    received.clear();
    // Several queues hold messages: taking with no window gives the oldest first.
    EXPECT_TRUE(PostMessageA(second, WM_USER + 1, 11, 12));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 2, 21, 22));
    EXPECT_TRUE(PostMessageA(first, WM_USER + 3, 31, 32));
    EXPECT_TRUE(PostMessageA(second, WM_QUIT, 5, 0));
    EXPECT_TRUE(PostMessageA(first, WM_USER + 4, 41, 42));
    pump(20);
    ASSERT_TRUE(okSequence(received, {msgWL(WM_USER + 1, 11, 12), msgWL(WM_USER + 2, 21, 22),
                                      msgWL(WM_USER + 3, 31, 32), msgW(WM_QUIT, 5),
                                      msgWL(WM_USER + 4, 41, 42)}));
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0].hwnd, second);
    EXPECT_EQ(received[1].hwnd, nullptr);
    EXPECT_EQ(received[2].hwnd, first);
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x7654320)),
                              WM_USER, 0, 0))
        << "no such window";
}

TEST_F(Contract, PeekMessageFilterBoundsAreInclusive) {
    HWND hwnd = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    pump(50);
    PostMessageA(hwnd, WM_USER + 1, 1, 0);
    PostMessageA(hwnd, WM_USER + 2, 2, 0);
    PostMessageA(hwnd, WM_USER + 3, 3, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER + 2, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2)) << "the lower bound is in";
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_USER + 4, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER + 1, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3)) << "the upper bound is in";
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
}

// The removal flag is a bit: PM_NOYIELD beside it changes nothing.
TEST_F(Contract, PeekMessageReadsTheRemovalFlagAsABit) {
    constexpr UINT kNoYield = 0x0002;  // PM_NOYIELD
    HWND hwnd = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    pump(50);
    PostMessageA(hwnd, WM_USER + 1, 1, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER, WM_USER + 9, PM_NOREMOVE | kNoYield));
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER, WM_USER + 9, PM_REMOVE | kNoYield));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(1));
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_USER, WM_USER + 9, PM_REMOVE)) << "already taken";
}

TEST_F(Contract, AFullQueueRefusesPostsAndKeepsWhatItHolds) {
    HWND hwnd = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    pump(50);
    received.clear();
    // Windows holds 10,000 posted messages; the Linux driver fewer. Either
    // way a post fails once the queue is full, and every accepted one comes
    // out once, in order.
    int accepted = 0;
    while (accepted < 20000 && PostMessageA(hwnd, WM_USER + 7, static_cast<WPARAM>(accepted), 0)) {
        ++accepted;
    }
    ASSERT_GT(accepted, 1000);
    // Wine sets no limit, unlike Windows.
    if (postsShare() != 0) {
        ASSERT_LT(accepted, 20000) << "no queue holds that many";
    }
    pump(50);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(accepted));
    for (int i = 0; i < accepted; ++i) {
        ASSERT_EQ(received[static_cast<std::size_t>(i)].wParam, static_cast<WPARAM>(i));
    }
    EXPECT_TRUE(PostMessageA(hwnd, WM_USER + 8, 0, 0)) << "a drained queue takes posts again";
}

TEST_F(Contract, DefaultHandlingOfCloseDestroysTheWindow) {
    HWND hwnd = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    pump(50);
    received.clear();
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    pump(50);
    EXPECT_TRUE(okSequence(received, {msg(WM_CLOSE), msg(WM_DESTROY)}, {WM_CLOSE, WM_DESTROY}));
    forget(hwnd);
    EXPECT_FALSE(DestroyWindow(hwnd)) << "the window is gone";

    // The low four bits of a system command are the system's own: SC_CLOSE
    // with them still closes.
    HWND other = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(other, nullptr);
    pump(50);
    received.clear();
    PostMessageA(other, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0);
    pump(50);
    EXPECT_TRUE(okSequence(received, {msg(WM_CLOSE), msg(WM_DESTROY)}, {WM_CLOSE, WM_DESTROY}));
    forget(other);
}

TEST_F(Contract, CloseFromTheTitleBar) {
    REQUIRE_USER();
    HWND hwnd = create(WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    pump(300);
    received.clear();
    user().act(std::string("close ") + kTitle);
    pump(300);
    // The system command comes first, and its default handling closes.
    EXPECT_TRUE(okSequence(received, {msgW(WM_SYSCOMMAND, SC_CLOSE, 0xFFF0), msg(WM_CLOSE),
                                      msg(WM_DESTROY)},
                           {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    forget(hwnd);
}

// --------------------------------------------------------------- display mode

TEST_F(Contract, DisplayModeSwitchAcceptedAndRefused) {
    if (!here().switchesModesWhenAsked) {
        GTEST_SKIP() << "no meaning in a browser: it grants fullscreen only right after a key "
                        "or click of the user's, and shows any mode scaled to the screen (the "
                        "end-to-end scenarios switch it)";
    }
    // The suite runs on a 1024 x 768 screen, which offers that mode only.
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 1024;
    mode.dmPelsHeight = 768;
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if (here().offersOnlyTheScreensMode) {
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
        mode.dmPelsWidth = 1280;
        mode.dmPelsHeight = 1024;
        EXPECT_NE(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    }
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
}

// ------------------------------------------------------------------ keyboard

struct KeyCase {
    const char* key;  // the X key name
    UINT vk;
    bool wineDiffers = false;  // Wine gives another code than Windows documents
};

TEST_F(Contract, KeysTheProgramUsesGiveTheirCodes) {
    REQUIRE_USER();
    shownPopup();
    user().act("move 200 175");
    user().act("numlock on");
    pump(300);
    const KeyCase cases[] = {
        {"F1", VK_F1},       {"F3", VK_F3},         {"F5", VK_F5},         {"F6", VK_F6},
        {"g", 'G'},          {"r", 'R'},            {"a", 'A'},            {"Escape", VK_ESCAPE},
        {"Left", VK_LEFT},   {"Right", VK_RIGHT},   {"Up", VK_UP},         {"Down", VK_DOWN},
        {"Prior", VK_PRIOR}, {"Next", VK_NEXT},     {"KP_Add", VK_ADD},    {"KP_Subtract", VK_SUBTRACT},
        {"KP_Multiply", VK_MULTIPLY}, {"KP_Divide", VK_DIVIDE}, {"KP_4", VK_NUMPAD4},
        {"KP_9", VK_NUMPAD9},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        received.clear();
        user().act(std::string("key ") + c.key);
        pump(150);
        EXPECT_TRUE(okSequence(received, {keyDown(c.vk), keyUp(c.vk)}, {WM_KEYDOWN, WM_KEYUP}));
    }
}

TEST_F(Contract, NumpadWithNumLockOffGivesTheCursorKeys) {
    REQUIRE_USER();
    shownPopup();
    user().act("move 200 175");
    user().act("numlock off");
    pump(300);
    const KeyCase cases[] = {
        {"KP_4", VK_LEFT}, {"KP_6", VK_RIGHT}, {"KP_8", VK_UP},    {"KP_2", VK_DOWN},
        {"KP_9", VK_PRIOR}, {"KP_3", VK_NEXT}, {"KP_7", VK_HOME},  {"KP_1", VK_END},
        // Wine keeps VK_DECIMAL here; Windows gives Delete.
        {"KP_0", VK_INSERT}, {"KP_Decimal", VK_DELETE, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.wineDiffers && underWine()) continue;
        received.clear();
        user().act(std::string("key ") + c.key);
        pump(150);
        EXPECT_TRUE(okSequence(received, {keyDown(c.vk), keyUp(c.vk)}, {WM_KEYDOWN, WM_KEYUP}));
    }
    user().act("numlock on");
}

TEST_F(Contract, AltKeysAndF10AreSystemKeys) {
    REQUIRE_USER();
    shownPopup();
    user().act("move 200 175");
    received.clear();
    user().act("key alt+x");
    pump(200);
    // Alt released after another key comes as a plain key-up.
    EXPECT_TRUE(okSequence(
        received,
        {msgWL(WM_SYSKEYDOWN, VK_MENU, keyBits(false, false, true), kAll, kKeyBits),
         msgWL(WM_SYSKEYDOWN, 'X', keyBits(false, false, true), kAll, kKeyBits),
         msgWL(WM_SYSKEYUP, 'X', keyBits(true, true, true), kAll, kKeyBits),
         msgWL(WM_KEYUP, VK_MENU, keyBits(true, true), kAll, kKeyBits)},
        {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}));
    received.clear();
    user().act("key F10");
    pump(200);
    EXPECT_TRUE(okSequence(received,
                           {msgWL(WM_SYSKEYDOWN, VK_F10, keyBits(false, false), kAll, kKeyBits),
                            msgWL(WM_SYSKEYUP, VK_F10, keyBits(true, true), kAll, kKeyBits)},
                           {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}));
}

TEST_F(Contract, AutoRepeatSendsKeyDownsWithTheWasDownBit) {
    REQUIRE_USER();
    shownPopup();
    user().act("move 200 175");
    received.clear();
    user().act("keydown Right");
    sleepMs(900);  // past the server's repeat delay
    user().act("keyup Right");
    pump(200);
    EXPECT_TRUE(okSequence(received,
                           {keyDown(VK_RIGHT), with(keyDown(VK_RIGHT, true), kRepeated),
                            keyUp(VK_RIGHT)},
                           {WM_KEYDOWN, WM_KEYUP}));
}

// Kept on purpose in the Linux driver: when the window loses the keyboard
// focus with a key held, it passes on SDL's release of the key, so that no
// key stays held in the program after switching windows; Windows sends the
// release to the window that has the focus then.
TEST_F(Contract, AKeyHeldWhileTheFocusMovesIsReleasedOnlyInTheLinuxDriver) {
    REQUIRE_USER();
    REQUIRE_FOCUS_MOVES();
    HWND first = shownFramed(0);
    ASSERT_NE(first, nullptr);
    user().act("move 200 150");
    pump(100);
    received.clear();
    user().act("keydown Right");
    pump(200);
    HWND second = shownFramed(450);
    ASSERT_NE(second, nullptr);
    user().act("keyup Right");
    pump(300);
    std::vector<Received> ofFirst;
    for (const Received& r : received)
        if (r.hwnd == first) ofFirst.push_back(r);
    EXPECT_TRUE(okSequence(ofFirst,
                           {keyDown(VK_RIGHT), with(keyDown(VK_RIGHT, true), kOptional | kRepeated),
                            notOn(keyUp(VK_RIGHT), kOnWindows)},
                           {WM_KEYDOWN, WM_KEYUP}));
}

// --------------------------------------------------------------------- mouse

TEST_F(Contract, MovesAndButtonsInTheClientArea) {
    REQUIRE_USER();
    shownPopup();
    user().act("move 110 120");
    user().act("down 1");
    user().act("move 130 140");
    user().act("up 1");
    user().act("down 3");
    user().act("up 3");
    // The last column and row of the client are in it; one further is out.
    user().act("move 299 249");
    user().act("move 300 250");
    pump(200);
    EXPECT_TRUE(okSequence(
        received,
        {with(mouseMove(0, 10, 20), kRepeated),
         msgWL(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), kAll, 0xFFFFFFFF),
         mouseMove(MK_LBUTTON, 30, 40),
         msgWL(WM_LBUTTONUP, 0, MAKELPARAM(30, 40), MK_LBUTTON | MK_RBUTTON, 0xFFFFFFFF),
         msgWL(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40), MK_LBUTTON | MK_RBUTTON, 0xFFFFFFFF),
         msgWL(WM_RBUTTONUP, 0, MAKELPARAM(30, 40), MK_LBUTTON | MK_RBUTTON, 0xFFFFFFFF),
         mouseMove(0, 199, 149)},
        {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

TEST_F(Contract, ADragThatLeavesTheClientAreaSendsNothingFromOutside) {
    REQUIRE_USER();
    shownPopup();
    // The program reads its queue between the user's moves; moves made
    // while it does not are one, at the latest point.
    for (const char* step : {"move 150 150", "down 1", "move 160 160", "move 700 600", "up 1",
                             "move 170 170"}) {
        user().act(step);
        pump(100);
    }
    EXPECT_TRUE(okSequence(
        received,
        {with(mouseMove(0, 50, 50), kRepeated),
         msgWL(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50), kAll, 0xFFFFFFFF),
         mouseMove(MK_LBUTTON, 60, 60), mouseMove(0, 70, 70)},
        {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Contract, MovesAreCoalescedAndKeysAreNeverLost) {
    REQUIRE_USER();
    shownPopup();
    user().act("move 105 105");
    pump(100);
    received.clear();
    // Two thousand moves while the queue is not read, then a key: the moves
    // leave at most one pending, at the latest point, and the key arrives.
    user().act("sweep 105 105 295 245 2000");
    user().act("key Right");
    pump(300);
    // A move taken before the rest arrived may come first.
    EXPECT_TRUE(okSequence(received,
                           {with(msg(WM_MOUSEMOVE), kOptional | kRepeated), mouseMove(0, 195, 145),
                            keyDown(VK_RIGHT), keyUp(VK_RIGHT)},
                           {WM_MOUSEMOVE, WM_KEYDOWN, WM_KEYUP}));
    int moves = 0;
    for (const Received& r : received) moves += r.message == WM_MOUSEMOVE ? 1 : 0;
    EXPECT_LE(moves, 20) << "the moves were not coalesced";
}

// --------------------------------------------------------- the queue's limits

TEST_F(Contract, EachQueueTakesItsShareOfPostsOverAndOverAgain) {
    HWND hwnd = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    pump(50);
    const std::size_t share = postsShare();
    const std::size_t count = share != 0 ? share : 10000;
    // Filled and drained several times over, the ring's start goes round
    // it: every round must come out whole and in order.
    constexpr std::size_t kRounds = 4;
    for (const bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "the thread's queue" : "a window's queue");
        HWND postTo = thread ? nullptr : hwnd;
        HWND takeFrom = thread ? reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) : hwnd;
        for (std::size_t round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_TRUE(PostMessageA(postTo, WM_USER + 9, round * count + i, 0))
                    << "post " << i + 1 << " of " << count;
            }
            if (share != 0) {
                // Input's reserve is no room for posts: none of many more is taken.
                int refused = 0;
                for (int i = 0; i < 300; ++i) refused += PostMessageA(postTo, WM_USER + 9, 0, 0) ? 0 : 1;
                EXPECT_EQ(refused, 300) << "posts beyond the share of " << share;
            }
            for (std::size_t i = 0; i < count; ++i) {
                MSG msg;
                ASSERT_TRUE(PeekMessageA(&msg, takeFrom, WM_USER + 9, WM_USER + 9, PM_REMOVE))
                    << "message " << i + 1 << " of " << count;
                ASSERT_EQ(msg.wParam, static_cast<WPARAM>(round * count + i));
            }
            MSG msg;
            EXPECT_FALSE(PeekMessageA(&msg, takeFrom, WM_USER + 9, WM_USER + 9, PM_REMOVE));
        }
    }
}

TEST_F(Contract, InputArrivesIntoAQueueFullOfPosts) {
    REQUIRE_HAND();
    HWND hwnd = shownPopup();
    userMove(hwnd, 100, 75);
    pump(200);
    received.clear();
    std::size_t accepted = 0;
    while (accepted < 20000 && PostMessageA(hwnd, WM_USER + 7, accepted, 0)) ++accepted;
    if (postsShare() != 0) {
        ASSERT_EQ(accepted, postsShare());
    }
    // Windows keeps input apart from posts; the core gives it a reserve.
    userKey(hwnd, VK_RIGHT, "Right");
    userMove(hwnd, 120, 80);
    pump(300);
    EXPECT_TRUE(okSequence(received,
                           {with(msg(WM_USER + 7), kRepeated), keyDown(VK_RIGHT), keyUp(VK_RIGHT),
                            mouseMove(0, 120, 80)},
                           {WM_USER + 7, WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE}));
    std::size_t posts = 0;
    for (const Received& r : received) posts += r.message == WM_USER + 7 ? 1 : 0;
    EXPECT_EQ(posts, accepted);
}

// One step of the user's, in the popup's client coordinates; no key: a move.
struct Step {
    int x, y;
    UINT vk = 0;
    const char* key = nullptr;
};

TEST_F(Contract, MovesWaitingAtTheEndAreMergedIntoTheLatest) {
    REQUIRE_HAND();
    HWND hwnd = shownPopup();
    const Step right = {0, 0, VK_RIGHT, "Right"};
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"moves alone", {{10, 10}, {20, 20}, {30, 30}}, {mouseMove(0, 30, 30)}},
        {"moves behind a key", {right, {10, 10}, {30, 30}},
         {keyDown(VK_RIGHT), keyUp(VK_RIGHT), mouseMove(0, 30, 30)}},
        // A move is not merged across other input.
        {"a key between moves", {{10, 10}, right, {20, 20}, {30, 30}},
         {mouseMove(0, 10, 10), keyDown(VK_RIGHT), keyUp(VK_RIGHT), mouseMove(0, 30, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        userMove(hwnd, 5, 5);
        pump(200);
        received.clear();
        // The queue is not read between the steps.
        for (const Step& step : c.steps) {
            if (step.key != nullptr) {
                userKey(hwnd, step.vk, step.key);
            } else {
                userMove(hwnd, step.x, step.y);
            }
        }
        pump(300);
        EXPECT_TRUE(okSequence(received, c.expected, {WM_MOUSEMOVE, WM_KEYDOWN, WM_KEYUP}));
    }
}

#ifdef ORVANTH_CONTRACT_FAKE
// The fake's user acts inside the wait, so the wait is seen to happen.
TEST_F(Contract, WaitMessageWaitsForSomethingNewerThanTheLastLook) {
    HWND hwnd = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    pump(20);
    // A message already looked at does not end the wait, as Windows documents.
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 1, 0, 0));
    MSG looked;
    ASSERT_TRUE(PeekMessageA(&looked, hwnd, 0, 0, PM_NOREMOVE));
    int waits = 0;
    fake::setWaitMessageAction([&] {
        ++waits;
        fake::queueMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8));
    });
    EXPECT_TRUE(WaitMessage());
    fake::setWaitMessageAction(nullptr);
    EXPECT_EQ(waits, 1) << "WaitMessage returned without waiting";
    received.clear();
    pump(20);
    EXPECT_TRUE(okSequence(received, {msg(WM_USER + 1), mouseMove(0, 7, 8)}));
}
#elif !defined(__EMSCRIPTEN__)
// Another thread acts once the waiter says it is about to wait; whenever
// WaitMessage returns before that, something new must have been queued.
TEST_F(Contract, WaitMessageWaitsUntilSomethingArrives) {
    REQUIRE_USER();
    HWND hwnd = shownPopup();
    userMove(hwnd, 50, 50);
    pump(300);
    received.clear();
    std::atomic<bool> waiting{false}, acting{false}, abandon{false};
    std::thread other([&] {
        while (!waiting.load() && !abandon.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (abandon.load()) return;
        acting.store(true);
        // Windows takes a post from any thread; the core belongs to one, so
        // there the user moves the mouse instead.
        if (here().postsFromAnyThread) {
            PostMessageA(hwnd, WM_USER + 2, 0, 0);
        } else {
            userMove(hwnd, 60, 60);
        }
    });
    bool ok = true;
    for (int wakes = 0; wakes < 100 && ok; ++wakes) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        waiting.store(true);
        ok = WaitMessage() != FALSE;
        if (acting.load()) break;
        // Woken before the other thread acted: something new must be there.
        ok = ok && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    abandon.store(true);
    other.join();
    ASSERT_TRUE(ok) << "WaitMessage returned with nothing new queued";
    EXPECT_TRUE(acting.load());
    pump(300);
    EXPECT_TRUE(okSequence(received,
                           {onlyOn(msg(WM_USER + 2), kOnWindows),
                            notOn(mouseMove(0, 60, 60), kOnWindows)},
                           {WM_USER + 2, WM_MOUSEMOVE}));
}
#endif

TEST_F(Contract, NothingOfADestroyedWindowIsDelivered) {
    HWND gone = shownPopup();
    ASSERT_NE(gone, nullptr);
    HWND stays = create(WS_POPUP, 600, 500, 50, 50);
    ASSERT_NE(stays, nullptr);
    pump(50);
    EXPECT_TRUE(PostMessageA(gone, WM_USER + 1, 1, 0));
    EXPECT_TRUE(PostMessageA(stays, WM_USER + 2, 2, 0));
    EXPECT_TRUE(PostMessageA(gone, WM_USER + 3, 3, 0));
    // The user's input for it too, not yet taken.
    if (haveHand()) {
        userMove(gone, 50, 50);
        userKey(gone, VK_RIGHT, "Right");
    }
    ASSERT_TRUE(DestroyWindow(gone));
    forget(gone);
    EXPECT_FALSE(PostMessageA(gone, WM_USER + 4, 4, 0));
    // A window made in its place starts with an empty queue.
    HWND next = create(WS_POPUP, kPopupX, kPopupY, kPopupWidth, kPopupHeight);
    ASSERT_NE(next, nullptr);
    received.clear();
    pump(300);
    for (const Received& r : received) {
        EXPECT_NE(r.hwnd, gone) << name(r.message);
        EXPECT_NE(r.hwnd, next) << name(r.message);
    }
    EXPECT_TRUE(okSequence(received, {msgW(WM_USER + 2, 2)}, {WM_USER + 1, WM_USER + 2, WM_USER + 3,
                                                              WM_USER + 4, WM_MOUSEMOVE, WM_KEYDOWN,
                                                              WM_KEYUP}));
}

// ---------------------------------------------------------------- activation

TEST_F(Contract, HidingAWindowNeverShownSendsNothing) {
    for (const DWORD style : {DWORD{WS_POPUP}, DWORD{WS_OVERLAPPEDWINDOW}}) {
        SCOPED_TRACE(style == WS_POPUP ? "popup" : "framed");
        HWND hwnd = create(style, 0, 0, 200, 150);
        ASSERT_NE(hwnd, nullptr);
        pump(100);
        received.clear();
        EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE)) << "it was not visible";
        pump(200);
        EXPECT_TRUE(okSequence(received, {}, {WM_ACTIVATE, WM_SIZE, WM_SYSCOMMAND}));
    }
}

TEST_F(Contract, ASecondWindowShownTakesTheActivation) {
    REQUIRE_FOCUS_MOVES();
    HWND first = shownFramed(0);
    ASSERT_NE(first, nullptr);
    received.clear();
    HWND second = shownFramed(450);
    ASSERT_NE(second, nullptr);
    // The one losing it hears first, then the one gaining it.
    EXPECT_TRUE(okSequence(received,
                           {msgW(WM_ACTIVATE, WA_INACTIVE, 0xFFFF), msgW(WM_ACTIVATE, WA_ACTIVE, 0xFFFF)},
                           {WM_ACTIVATE}));
    std::vector<HWND> order;
    for (const Received& r : received)
        if (r.message == WM_ACTIVATE) order.push_back(r.hwnd);
    EXPECT_EQ(order, (std::vector<HWND>{first, second}));
    received.clear();
    ShowWindow(second, SW_HIDE);
    pump(500);
    // Hidden, it gives the activation up (to the first, which the platform decides).
    std::vector<Received> ofSecond;
    for (const Received& r : received)
        if (r.hwnd == second) ofSecond.push_back(r);
    EXPECT_TRUE(okSequence(ofSecond, {msgW(WM_ACTIVATE, WA_INACTIVE, 0xFFFF)}, {WM_ACTIVATE}));
}

// --------------------------------------------------------- the mouse's edges

TEST_F(Contract, TheClientAreaEndsAtItsLastColumnAndRow) {
    REQUIRE_USER();
    HWND hwnd = shownPopup();
    struct Point {
        int x, y;
        bool inside;
    };
    // Both axes at 0, at the size less one and at the size (200 x 150).
    const Point points[] = {
        {0, 75, true},   {-1, 75, false},  {199, 75, true}, {200, 75, false},
        {100, 0, true},  {100, -1, false}, {100, 149, true}, {100, 150, false},
        {0, 0, true},    {199, 149, true},
    };
    for (const Point& p : points) {
        SCOPED_TRACE("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        userMove(hwnd, 100, 75);
        pump(150);
        received.clear();
        userMove(hwnd, p.x, p.y);
        pump(200);
        if (p.inside) {
            EXPECT_TRUE(okSequence(received, {mouseMove(0, p.x, p.y)}, {WM_MOUSEMOVE}));
        } else {
            EXPECT_TRUE(okSequence(received, {}, {WM_MOUSEMOVE}));
        }
    }
}

TEST_F(Contract, TheCursorShowsWhileItsCounterIsAtLeastZero) {
    shownPopup();
    struct CursorStep {
        BOOL show;
        int counter;
    };
    // From 0: down to -1, back up through 0 to 1, and back to 0.
    const CursorStep steps[] = {{FALSE, -1}, {TRUE, 0}, {TRUE, 1}, {FALSE, 0}, {FALSE, -1}, {TRUE, 0}};
    for (const CursorStep& step : steps) {
        SCOPED_TRACE("counter " + std::to_string(step.counter));
        EXPECT_EQ(ShowCursor(step.show), step.counter);
        const int shown = cursorShown();
        if (shown >= 0) {
            EXPECT_EQ(shown, step.counter >= 0 ? 1 : 0);
        }
    }
}

// -------------------------------------------------------- the creation record

TEST_F(Contract, WMCreateCarriesEveryFieldOfTheCall) {
    HWND owner = create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(owner, nullptr);
    static int creationParameter;
    HINSTANCE instance = moduleInstance();
    createdWith = CREATESTRUCTA{};
    // Every number different, so that no field can pass for another.
    const DWORD style = WS_POPUP | WS_CLIPSIBLINGS;
    const DWORD exStyle = WS_EX_TOPMOST;
    HWND hwnd = CreateWindowExA(exStyle, kClassName, "Creation record", style, 123, 45, 210, 160,
                                owner, nullptr, instance, &creationParameter);
    ASSERT_NE(hwnd, nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(createdWith.lpCreateParams, static_cast<void*>(&creationParameter));
    EXPECT_EQ(createdWith.hInstance, instance);
    // A top-level window's menu must be a real one; none here.
    EXPECT_EQ(createdWith.hMenu, nullptr);
    EXPECT_EQ(createdWith.hwndParent, owner);
    EXPECT_EQ(createdWith.cy, 160);
    EXPECT_EQ(createdWith.cx, 210);
    EXPECT_EQ(createdWith.y, 45);
    EXPECT_EQ(createdWith.x, 123);
    EXPECT_EQ(static_cast<DWORD>(createdWith.style), style);
    EXPECT_EQ(createdName, "Creation record");
    EXPECT_EQ(createdClass, kClassName);
    EXPECT_EQ(createdWith.dwExStyle, exStyle);
}

// Windows reads a record of no size whole, and refuses one that ends before
// the display frequency (the first DEVMODE's end, 124 bytes).
TEST_F(Contract, ADisplayModeRecordIsReadAsFarAsItsSizeSays) {
    struct Case {
        std::size_t dmSize;
        LONG result;
    };
    const Case cases[] = {
        {0, DISP_CHANGE_SUCCESSFUL},
        {offsetof(DEVMODEA, dmFields), DISP_CHANGE_BADMODE},
        {offsetof(DEVMODEA, dmDisplayFlags), DISP_CHANGE_BADMODE},
        {offsetof(DEVMODEA, dmICMMethod) - 1, DISP_CHANGE_BADMODE},
        {offsetof(DEVMODEA, dmICMMethod), DISP_CHANGE_SUCCESSFUL},
        {sizeof(DEVMODEA), DISP_CHANGE_SUCCESSFUL},
    };
    ASSERT_EQ(offsetof(DEVMODEA, dmICMMethod), 124u);
    for (const Case& c : cases) {
        SCOPED_TRACE("dmSize " + std::to_string(c.dmSize));
        // The browser switches only right after the user's key or click.
        if (!here().switchesModesWhenAsked && c.result == DISP_CHANGE_SUCCESSFUL) continue;
        // The one mode of the 1024 x 768 screen the suite runs on.
        DEVMODEA mode = {};
        mode.dmSize = static_cast<WORD>(c.dmSize);
        mode.dmPelsWidth = 1024;
        mode.dmPelsHeight = 768;
        mode.dmBitsPerPel = 32;
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), c.result);
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    }
}

}  // namespace
