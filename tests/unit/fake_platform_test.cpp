// The fake platform's test controls, as the shell's tests rely on them: a
// control that scripts the wrong call or answer would let those tests pass
// over faults they were written to catch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace {

// Resetting before and after each test keeps scripts, failing calls and windows from reaching the
// next one, whichever way a test ends.
class FakeControls : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

// Hands back the default procedure's answer unchanged, so a scripted default answer also shows
// through messages sent to the window.
LRESULT CALLBACK passOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND makeWindow() {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = passOn;
    wc.lpszClassName = "FakeControls";
    // The result goes unchecked because a test may call this twice without a reset: the second
    // registration of the name is refused, and the class from the first still serves the new
    // window.
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "FakeControls", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
}

// Which of a row of GetDC calls fail, for the scripts a test can give.
TEST_F(FakeControls, FailuresComeAtTheCallsTheScriptNames) {
    struct Case {
        const char* script;
        // A skip counts the calls let through after the failure scripted before it, not from the
        // first call. {0, 1} fails call 1, lets call 2 pass and fails call 3; {0, 0} fails calls 1
        // and 2.
        std::vector<int> skips;  // one failNext each
        std::vector<bool> fails;
    };
    const Case cases[] = {
        {"next", {0}, {true, false, false, false}},
        {"after one", {1}, {false, true, false, false}},
        {"after two", {2}, {false, false, true, false}},
        {"two in a row", {0, 0}, {true, true, false, false}},
        {"first and third", {0, 1}, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The reset forgets the windows too, so each case has to make its window after it.
        fake::reset();
        HWND hwnd = makeWindow();
        ASSERT_NE(hwnd, nullptr);
        for (int skip : c.skips) fake::failNext("GetDC", skip);
        // Every row ends with a call that succeeds after its last failure, which shows that a
        // scripted failure is used up and does not stick.
        for (std::size_t i = 0; i < c.fails.size(); ++i) {
            EXPECT_EQ(GetDC(hwnd) == nullptr, c.fails[i]) << "call " << i + 1;
        }
    }
    HWND hwnd = makeWindow();
    // Unlike failNext, this holds for call after call until it is turned off, hence two refusals
    // in a row.
    fake::setFailing("GetDC", true);
    EXPECT_EQ(GetDC(hwnd), nullptr);
    EXPECT_EQ(GetDC(hwnd), nullptr);
    fake::setFailing("GetDC", false);
    EXPECT_NE(GetDC(hwnd), nullptr) << "failing ends when it is turned off";
}

TEST_F(FakeControls, TickCountsComeFromTheScriptThenStay) {
    fake::setTickCount(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    // Advances add up: 1000 + 16 + 17 gives 1033.
    fake::advanceTickCount(16);
    fake::advanceTickCount(17);
    EXPECT_EQ(GetTickCount(), 1033u);
    // Queued answers go ahead of the count set above, so the next read gives 5 and not 1033.
    fake::queueTickCounts({5});
    fake::queueTickCounts({9});  // after what is queued already
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(GetTickCount(), 9u);
    EXPECT_EQ(GetTickCount(), 9u) << "the last answer stays once the script is used up";
    // The advance starts from the last scripted answer, 9, and not from the 1033 that stood before
    // the script.
    fake::advanceTickCount(1);
    EXPECT_EQ(GetTickCount(), 10u);
    // Messages are stamped with the same clock.
    HWND hwnd = makeWindow();
    fake::setTickCount(4242);
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.time, 4242u);
}

TEST_F(FakeControls, RefusedModesStillLetTheModeBeDropped) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    fake::setRefuseDisplayModes(true);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    EXPECT_FALSE(fake::displayModeSwitched());
    // A null mode asks for the switch to be dropped, which is not refused. It is not recorded as a
    // mode either, so the last one is still the refused 800 by 600.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(fake::lastDisplayMode().dmPelsWidth, 800u);
    EXPECT_EQ(fake::lastDisplayMode().dmPelsHeight, 600u);
    fake::setRefuseDisplayModes(false);
    // Another width tells the accepted request from the refused one when the last mode is read
    // back.
    mode.dmPelsWidth = 640;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(fake::displayModeSwitched());
    EXPECT_EQ(fake::lastDisplayMode().dmPelsWidth, 640u);
}

TEST_F(FakeControls, BoxesAnswerFromTheScriptThenWithTheDefaultButton) {
    struct Case {
        UINT type;
        int answer;
    };
    const Case unscripted[] = {
        {MB_OK, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    // Answers are given in the order queued and are not matched to the box: IDCANCEL comes back
    // from a box that has only Yes and No.
    fake::queueMessageBoxAnswer(IDNO);
    fake::queueMessageBoxAnswer(IDCANCEL);
    fake::clearCalls();  // forgets the log, not the script
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDCANCEL);
    // Both scripted answers are used by now, so the type decides: the first button, or the second
    // with MB_DEFBUTTON2.
    for (const Case& c : unscripted) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
    }
}

TEST_F(FakeControls, TheLogKeepsNamesArgumentsAndNotes) {
    ShowCursor(FALSE);
    // Placed between the two ShowCursor calls so that the name list below proves notes and calls
    // share one log in the order they happened.
    fake::note("test.step", {7, 8});
    ShowCursor(TRUE);
    const std::vector<fake::Call> shows = fake::callsNamed("ShowCursor");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].args, (std::vector<std::intptr_t>{FALSE}));
    EXPECT_EQ(shows[1].args, (std::vector<std::intptr_t>{TRUE}));
    const std::vector<fake::Call> notes = fake::callsNamed("test.step");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].args, (std::vector<std::intptr_t>{7, 8}));
    EXPECT_EQ(fake::callNames(), (std::vector<std::string>{"ShowCursor", "test.step", "ShowCursor"}));
    EXPECT_EQ(fake::callNamesAmong({"test.step"}), (std::vector<std::string>{"test.step"}));
}

// Input queued as the platform's own arrives as it was given, and the
// procedure's default answer can be scripted.
TEST_F(FakeControls, QueuedInputAndTheScriptedDefaultAnswer) {
    HWND hwnd = makeWindow();
    fake::queueMessage(hwnd, WM_KEYDOWN, 'A', 0x1E0001);
    // A count of one also shows that making the hidden window queued nothing, so the peek below
    // must get this key.
    EXPECT_EQ(fake::queuedMessageCount(hwnd), 1u);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(msg.lParam, 0x1E0001);
    EXPECT_EQ(DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
    // This goes through passOn, which returns what DefWindowProcA gave, so the same 1 arrives.
    EXPECT_EQ(fake::sendMessage(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1) << "the procedure's answer";
    fake::setDefaultWindowProcResult(0);
    EXPECT_EQ(DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
}

// A wait whose action leaves a single message returns, whether the message
// waits for the window or for the thread.
TEST_F(FakeControls, TheWaitActionEndsAWaitWithOneMessage) {
    HWND hwnd = makeWindow();
    ASSERT_NE(hwnd, nullptr);
    for (const bool toThread : {false, true}) {
        SCOPED_TRACE(toThread ? "posted to the thread" : "queued for the window");
        MSG msg;
        // Empties the window's queue and the thread's own. In the second round the 'B' of the
        // first is still queued, and a wait that begins with a message pending has no need of the
        // action.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        int waits = 0;
        // The action holds references to this round's locals, so each round must set its own
        // before it waits.
        fake::setWaitMessageAction([&] {
            ++waits;
            if (toThread)
                PostMessageA(nullptr, WM_USER, 0, 0);
            else
                fake::queueMessage(hwnd, WM_KEYDOWN, 'B', 0);
        });
        EXPECT_TRUE(WaitMessage());
        EXPECT_EQ(waits, 1);
        // Waiting does not take the message: it is still queued, under the window or, for null,
        // under the thread.
        EXPECT_EQ(fake::queuedMessageCount(toThread ? nullptr : hwnd), 1u);
    }
}

}  // namespace
