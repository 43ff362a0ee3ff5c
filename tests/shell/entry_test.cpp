// The entry and its frame loop, run whole: WinMain against the fake platform
// with the recording scene.
#include <algorithm>
#include <cstdint>

#include "app/requests.h"
#include "physics/ball_system.h"
#include "scene/arcball.h"
#include "tests/shell/shell_test_support.h"

namespace {

// Keeps the recorded PostMessageA calls whose second argument is the given message, in the order
// they were posted. The first argument is the target window, so a caller can also check which
// window a request went to.
std::vector<fake::Call> postedMessages(UINT message) {
    std::vector<fake::Call> out;
    for (const fake::Call& call : fake::callsNamed("PostMessageA"))
        if (call.args[1] == static_cast<std::intptr_t>(message)) out.push_back(call);
    return out;
}

// Collects the style argument of each CreateWindowExA call in order. The extended style comes
// first in the recorded arguments, so the style is at index 1: WS_POPUP marks a fullscreen
// opening, WS_OVERLAPPEDWINDOW a framed one.
std::vector<std::intptr_t> createdStyles() {
    std::vector<std::intptr_t> out;
    for (const fake::Call& call : fake::callsNamed("CreateWindowExA")) out.push_back(call.args[1]);
    return out;
}

// Tells restores from switches by the first argument, which is recorded as 1 when a mode is asked
// for and as 0 when the display is put back. A refused switch therefore does not count here.
int displayRestores() {
    int count = 0;
    for (const fake::Call& call : fake::callsNamed("ChangeDisplaySettingsA"))
        if (call.args[0] == 0) ++count;
    return count;
}

// Leaves the ball system's end visible in the call log.
class SpyBallSystem;
// Set by the spy's constructor and cleared by its destructor, so it is non-null just while the
// latest spy exists. SetUp compares it with ballSystem to tell whether the current ball system is
// already a spy.
SpyBallSystem* liveSpy = nullptr;

class SpyBallSystem : public GravityBallSystem {
public:
    SpyBallSystem() : GravityBallSystem(Vector3{0.0f, 0.0f, -9.81f}) { liveSpy = this; }
    // Notes the call and then lets the real release run, so the program under test sees the usual
    // behaviour. The noted name has to match the string that the order and failure tests look for.
    void release() override {
        fake::note("BallSystem::release");
        GravityBallSystem::release();
    }
    // Forgotten when deleted: a later ball system may get the same address.
    ~SpyBallSystem() override {
        fake::note("BallSystem::~BallSystem");
        liveSpy = nullptr;
    }
};

// Every entry run starts with a spy as the ball system: the one left by a
// run that did not delete it, or a new one.
class EntryTest : public ShellTest {
protected:
    // The base set-up comes first because the code after it needs a non-null ballSystem. A ball
    // system that is not the spy is released before it is deleted, the same order the program's
    // own ending is tested for.
    void SetUp() override {
        ShellTest::SetUp();
        // The null check matters: without it, a null liveSpy and a null ballSystem would compare
        // equal and the test would go on with no spy at all.
        if (liveSpy && ballSystem == liveSpy) return;
        ballSystem->release();
        delete ballSystem;
        ballSystem = new SpyBallSystem;
    }
};

// ------------------------------------------------------------------ start-up

struct StartUpRow {
    const char* name;
    // What the faked start-up box returns to the program.
    int answer;
    // The mode expected from that answer, checked against both the stored request and the window
    // that was created.
    bool fullscreen;
};

class StartUpAnswer : public EntryTest, public ::testing::WithParamInterface<StartUpRow> {};

// Checks the mode through three traces: the stored request, the arguments of the one window
// created and the display mode calls. The answer has to be queued before runProgram, which asks
// the question and returns only when the whole run is over.
TEST_P(StartUpAnswer, ChoosesTheModeOfTheFirstWindow) {
    const StartUpRow& row = GetParam();
    fake::queueMessageBoxAnswer(row.answer);

    EXPECT_EQ(runProgram(), 0);

    // An ASSERT, since the next line reads the first element and must not run on an empty list.
    ASSERT_FALSE(shownBoxes().empty());
    EXPECT_EQ(shownBoxes()[0], kStartUpQuestion);
    EXPECT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(fullscreenRequest, row.fullscreen ? 1 : 0);
    const std::vector<fake::Call> created = fake::callsNamed("CreateWindowExA");
    ASSERT_EQ(created.size(), 1u);
    const std::vector<fake::Call> modes = fake::callsNamed("ChangeDisplaySettingsA");
    if (row.fullscreen) {
        // Topmost, unframed, the display's size at (0, 0).
        EXPECT_EQ(created[0].args, (std::vector<std::intptr_t>{
                                       WS_EX_APPWINDOW | WS_EX_TOPMOST, WS_POPUP, 0, 0, 1024, 768,
                                       0, 0, arg(instance()), arg(scene.window)}));
        // One switch on the way in and one restore on the way out. The count is asserted first
        // because both entries are indexed below.
        ASSERT_EQ(modes.size(), 2u);
        EXPECT_EQ(modes[0].args, (std::vector<std::intptr_t>{1, CDS_FULLSCREEN}));
        EXPECT_EQ(modes[1].args, (std::vector<std::intptr_t>{0, 0}));
    } else {
        // The outer size that gives a client area of 1024 x 768.
        const std::vector<fake::Call> adjusted = fake::callsNamed("AdjustWindowRectEx");
        // The window is sized by asking the system for the outer rectangle, with the same styles
        // the window is then created with. Different styles would give a frame of another
        // thickness and so a wrong client area.
        ASSERT_EQ(adjusted.size(), 1u);
        EXPECT_EQ(adjusted[0].args, (std::vector<std::intptr_t>{0, 0, 1024, 768,
                                                                WS_OVERLAPPEDWINDOW, FALSE,
                                                                WS_EX_APPWINDOW}));
        // The fake's frame adds 16 to the width and 39 to the height, so 1024 x 768 becomes 1040 x
        // 807. The window is still placed at (0, 0).
        EXPECT_EQ(created[0].args, (std::vector<std::intptr_t>{
                                       WS_EX_APPWINDOW, WS_OVERLAPPEDWINDOW, 0, 0, 1040, 807, 0,
                                       0, arg(instance()), arg(scene.window)}));
        // A windowed run must leave the display mode alone, so not even a restore is allowed.
        EXPECT_TRUE(modes.empty());
    }
    EXPECT_EQ(created[0].texts, (std::vector<std::string>{"OpenGL", "Orvanth"}));
    EXPECT_FALSE(fake::displayModeSwitched());
    // The count is back at its starting value, so a hide for fullscreen has been matched by a
    // show.
    EXPECT_EQ(fake::cursorDisplayCount(), 0);
}

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// messages instead of the bytes of the struct.
void PrintTo(const StartUpRow& row, std::ostream* out) { *out << row.name; }

// The lambda at the end makes the row name part of the test name, as in
// Answers/StartUpAnswer.ChoosesTheModeOfTheFirstWindow/Yes. Row names must therefore be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, StartUpAnswer,
    ::testing::Values(StartUpRow{"Yes", IDYES, true}, StartUpRow{"No", IDNO, false},
                      // Only No means windowed; a box that could not be shown answers 0.
                      StartUpRow{"Cancel", IDCANCEL, true}, StartUpRow{"NoBox", 0, true}),
    [](const ::testing::TestParamInfo<StartUpRow>& info) { return info.param.name; });

// Looks at the window record twice: as a copy taken while the scene is initialised, and again
// after the run, when its handles must be null. The rest follows the order in which the program
// takes itself down.
TEST_F(EntryTest, HandsTheSceneItsRecordsAndEndsInOrder) {
    fake::queueMessageBoxAnswer(IDNO);
    fake::setTickCount(5000);
    GlWindow seen{};
    const void* seenKeys = nullptr;
    scene.onInit = [&](int, GlWindow& window, KeyState& keys) {
        // Copied by value, because closing the window clears the handles in the record itself.
        seen = window;
        seenKeys = &keys;
        // A nonzero result lets the run go on; 0 ends it with exit code 1, as the InitSceneFails
        // row shows.
        return 1;
    };

    EXPECT_EQ(runProgram(), 0);

    // The key state passed beside the record is the very object the record points to, not a second
    // one.
    EXPECT_EQ(seen.keys, seenKeys);
    EXPECT_NE(seen.hwnd, nullptr);
    EXPECT_NE(seen.hdc, nullptr);
    EXPECT_NE(seen.hglrc, nullptr);
    ASSERT_NE(seen.classInfo, nullptr);
    EXPECT_EQ(seen.classInfo->instance, instance());
    EXPECT_STREQ(seen.classInfo->className, "OpenGL");
    EXPECT_STREQ(seen.title, "Orvanth");
    EXPECT_EQ(seen.width, 1024);
    EXPECT_EQ(seen.height, 768);
    EXPECT_EQ(seen.bitsPerPixel, 32);
    EXPECT_EQ(seen.fullscreen, 0);
    EXPECT_EQ(seen.visible, 1);
    // The opening tick is already stored when the scene is initialised, so the first frame is
    // measured from there.
    EXPECT_EQ(seen.lastTickCount, 5000u);
    // Closed: the record holds nothing any more.
    EXPECT_EQ(scene.window->hwnd, nullptr);
    EXPECT_EQ(scene.window->hdc, nullptr);
    EXPECT_EQ(scene.window->hglrc, nullptr);

    // The list is filtered to the names given, so other calls in between do not matter, but a
    // repeated or misplaced one of these does. The ball system outlives the window, and the class
    // is unregistered after the window that uses it is destroyed.
    EXPECT_EQ(fake::callNamesAmong({"MessageBoxA", "RegisterClassExA", "CreateWindowExA",
                                    "initScene", "shutdownScene", "DestroyWindow",
                                    "BallSystem::release", "BallSystem::~BallSystem",
                                    "UnregisterClassA"}),
              (std::vector<std::string>{"MessageBoxA", "RegisterClassExA", "CreateWindowExA",
                                        "initScene", "shutdownScene", "DestroyWindow",
                                        "BallSystem::release", "BallSystem::~BallSystem",
                                        "UnregisterClassA"}));
    EXPECT_EQ(ballSystem, nullptr);
    ASSERT_EQ(fake::callsNamed("UnregisterClassA").size(), 1u);
    const fake::Call unregistered = fake::callsNamed("UnregisterClassA")[0];
    EXPECT_EQ(unregistered.texts, std::vector<std::string>{"OpenGL"});
    EXPECT_EQ(unregistered.args, std::vector<std::intptr_t>{arg(instance())});
    // Looks at the unfiltered log, so no recorded call of another name may follow the
    // unregistering either.
    EXPECT_EQ(fake::calls().back().name, "UnregisterClassA");
    EXPECT_EQ(keepRunning, 0);
}

// ------------------------------------------------------------------ failures

struct FailureRow {
    const char* name;
    // Queues the box answer and arms the failure. It is a function because the table is built
    // before the tests run, while the fakes must be armed inside the test, after SetUp.
    std::function<void()> script;
    // The boxes expected over the whole run, in order, beginning with the start-up question.
    std::vector<ShownBox> boxes;
    int exitCode;
    int initCalls;
    int updateCalls;
    int shutdownCalls;
    // Also the expected number of DestroyWindow calls, since each window made must be destroyed
    // once.
    std::size_t windowsCreated;
    int displayRestores;
    bool endedInOrder;  // ball system released and deleted, class unregistered
};

void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class Failure : public EntryTest, public ::testing::WithParamInterface<FailureRow> {};

// Runs the program with one step failing and then checks that nothing is left over: no live device
// or GL context, no switched display, no hidden cursor. Only then does it compare how far the
// ending got, which differs per row.
TEST_P(Failure, ShowsItsMessagesAndEndsTheProgram) {
    const FailureRow& row = GetParam();
    row.script();

    EXPECT_EQ(runProgram(), row.exitCode);

    EXPECT_EQ(shownBoxes(), row.boxes);
    EXPECT_EQ(scene.initCalls, row.initCalls);
    EXPECT_EQ(scene.updateCalls, row.updateCalls);
    EXPECT_EQ(scene.shutdownCalls, row.shutdownCalls);
    EXPECT_EQ(fake::createdWindows().size(), row.windowsCreated);
    EXPECT_EQ(fake::callsNamed("DestroyWindow").size(), row.windowsCreated);
    // A failed opening releases what it made; nobody closes it a second time.
    EXPECT_EQ(displayRestores(), row.displayRestores);
    EXPECT_FALSE(fake::displayModeSwitched());
    EXPECT_EQ(fake::cursorDisplayCount(), 0);
    EXPECT_EQ(fake::liveDeviceContexts(), 0);
    EXPECT_EQ(fake::liveGlContexts(), 0);
    EXPECT_EQ(keepRunning, 0);
    // When the program ends before its normal tear-down, the ball system stays alive. The next
    // SetUp finds that spy and keeps it.
    EXPECT_EQ(ballSystem == nullptr, row.endedInOrder);
    EXPECT_EQ(fake::callsNamed("BallSystem::release").size(), row.endedInOrder ? 1u : 0u);
    EXPECT_EQ(fake::callsNamed("UnregisterClassA").size(), row.endedInOrder ? 1u : 0u);
}

// The rows differ in how far the run gets before it fails. With registration failing no window is
// made and the exit code is -1; a window that cannot be opened or a scene that cannot be
// initialised gives 1; a refused display mode is no failure and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Failure,
    ::testing::Values(
        FailureRow{"ClassNotRegistered",
                   [] {
                       fake::queueMessageBoxAnswer(IDNO);
                       fake::failNext("RegisterClassExA");
                   },
                   {kStartUpQuestion, kRegisterClassFailed, kErrorRegistering}, -1, 0, 0, 0, 0,
                   0, false},
        // Fullscreen, so that a closeGlWindow after the failure would show
        // as a second restore of the display.
        FailureRow{"WindowNotOpenedAtStart",
                   [] {
                       fake::queueMessageBoxAnswer(IDYES);
                       // GetDC fails after the window has been created, so one window is made and
                       // destroyed although the scene is never initialised.
                       fake::failNext("GetDC");
                   },
                   {kStartUpQuestion, kErrorCreatingWindow}, 1, 0, 0, 0, 1, 1, true},
        FailureRow{"WindowNotReopenedAfterToggle",
                   [] {
                       fake::queueMessageBoxAnswer(IDNO);
                       // The second argument lets one call through: the first window opens and the
                       // creation after the toggle fails. By then the display has been switched
                       // for fullscreen, which is why the row expects one restore.
                       fake::failNext("CreateWindowExA", 1);
                       scene.onUpdate = [](int, int, GlWindow& window) {
                           requestFullscreenToggle(window);
                       };
                   },
                   {kStartUpQuestion, kErrorCreatingWindow}, 1, 1, 1, 1, 1, 1, true},
        FailureRow{"ModeRefused",
                   [] {
                       fake::queueMessageBoxAnswer(IDYES);
                       // The run carries on in a framed window and ends after two updates with no
                       // onUpdate set. Nothing was switched, so no restore is expected.
                       fake::setRefuseDisplayModes(true);
                   },
                   {kStartUpQuestion, kModeSwitchFailed}, 0, 1, 2, 1, 1, 0, true},
        FailureRow{"InitSceneFails",
                   [] {
                       fake::queueMessageBoxAnswer(IDNO);
                       // No frame is run, but shutdownScene is still called once for the window
                       // whose initialisation failed.
                       scene.onInit = [](int, GlWindow&, KeyState&) { return 0; };
                   },
                   {kStartUpQuestion}, 1, 1, 0, 1, 1, 0, true}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

// A failed initialisation ends the run by way of a quit message addressed to the window just
// opened.
TEST_F(EntryTest, FailedInitScenePostsQuitToItsWindow) {
    fake::queueMessageBoxAnswer(IDNO);
    HWND initialised = nullptr;
    scene.onInit = [&](int, GlWindow& window, KeyState&) {
        initialised = window.hwnd;
        return 0;
    };

    runProgram();

    const std::vector<fake::Call> quits = postedMessages(WM_QUIT);
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].args, (std::vector<std::intptr_t>{arg(initialised), WM_QUIT, 0, 0}));
    // The message queue is never read, so the run ended before the first frame rather than by
    // taking the posted quit from the queue.
    EXPECT_TRUE(fake::callsNamed("PeekMessageA").empty());
}

// ------------------------------------------------------------ frame contract

TEST_F(EntryTest, RunsTheFrameContractInOrderForEveryWindow) {
    // Two windows of two frames each: the first ends with a toggle, the second with a quit. Both
    // endings must leave the same sequence of calls.
    fake::queueMessageBoxAnswer(IDNO);
    // Copies of the record, one per window, since the handles are needed after the windows are
    // closed.
    std::vector<GlWindow> opened;
    scene.onInit = [&](int, GlWindow& window, KeyState&) {
        opened.push_back(window);
        return 1;
    };
    scene.onUpdate = [](int window, int frame, GlWindow& record) {
        if (frame == 2) {
            if (window == 1)
                requestFullscreenToggle(record);
            else
                requestQuit(record);
        }
    };

    EXPECT_EQ(runProgram(), 0);

    // The first GetTickCount belongs to the opening and comes before initScene; each frame then
    // takes one more. The frame that makes the request is still drawn and swapped before
    // shutdownScene, and the last wglMakeCurrent comes after it, so the scene can still free its
    // GL objects.
    const std::vector<std::string> oneWindow{
        "CreateWindowExA", "wglMakeCurrent", "ShowWindow",    "GetTickCount",
        "initScene",       "GetTickCount",   "updateScene",   "drawScene",
        "SwapBuffers",     "GetTickCount",   "updateScene",   "drawScene",
        "SwapBuffers",     "shutdownScene",  "wglMakeCurrent", "DestroyWindow"};
    std::vector<std::string> expected = oneWindow;
    expected.insert(expected.end(), oneWindow.begin(), oneWindow.end());
    EXPECT_EQ(fake::callNamesAmong({"CreateWindowExA", "wglMakeCurrent", "ShowWindow",
                                    "GetTickCount", "initScene", "updateScene", "drawScene",
                                    "SwapBuffers", "shutdownScene", "DestroyWindow"}),
              expected);

    // Each window's own context is current from initScene to shutdownScene,
    // and its own device context is swapped.
    ASSERT_EQ(opened.size(), 2u);
    const std::vector<fake::Call> inits = fake::callsNamed("initScene");
    const std::vector<fake::Call> shutdowns = fake::callsNamed("shutdownScene");
    const std::vector<fake::Call> swaps = fake::callsNamed("SwapBuffers");
    // Two windows with two frames each give four swaps. Window i has the entries 2i and 2i + 1, so
    // the second window has 2 and 3.
    ASSERT_EQ(swaps.size(), 4u);
    for (std::size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(inits[i].args, (std::vector<std::intptr_t>{arg(opened[i].hwnd),
                                                             arg(opened[i].hglrc)}));
        EXPECT_EQ(shutdowns[i].args, std::vector<std::intptr_t>{arg(opened[i].hglrc)});
        EXPECT_EQ(swaps[2 * i].args, std::vector<std::intptr_t>{arg(opened[i].hdc)});
        EXPECT_EQ(swaps[2 * i + 1].args, std::vector<std::intptr_t>{arg(opened[i].hdc)});
    }
    // If both windows had the same handles, the checks in the loop above could not tell whose
    // context was current.
    EXPECT_NE(opened[0].hwnd, opened[1].hwnd);
    EXPECT_NE(opened[0].hglrc, opened[1].hglrc);
    // The message loop asks for this window's messages only, removing them.
    for (const fake::Call& peek : fake::callsNamed("PeekMessageA")) {
        // The message pointer is not recorded, so index 0 is the window and index 3 the remove
        // flag. A null window would make PeekMessageA return messages of any window of the thread.
        EXPECT_NE(peek.args[0], 0);
        EXPECT_EQ(peek.args[3], PM_REMOVE);
    }
}

// ----------------------------------------------------------------- requests

TEST_F(EntryTest, ToggleRebuildsTheWindowInTheOtherModeAndKeepsTheScene) {
    fake::queueMessageBoxAnswer(IDNO);
    HWND first = nullptr;
    BallSystem* systemAtReopen = nullptr;
    Vector3 positionAtReopen{};
    float transformAtReopen = 0.0f;
    // Starts at -1, so that a second initScene that never ran cannot pass for one that found no
    // key down.
    std::int32_t keysDownAtReopen = -1;
    std::int32_t gDownInFirstWindow = 0;
    scene.onInit = [&](int window, GlWindow& record, KeyState& keys) {
        if (window == 1) {
            first = record.hwnd;
            // Queued during initialisation, so the key-down is handled before the first frame and
            // the key is still held when the window closes. Without a held key the check for
            // released keys would prove nothing.
            fake::queueMessage(record.hwnd, WM_KEYDOWN, 'G', 0);
        } else {
            systemAtReopen = ballSystem;
            positionAtReopen = ballSystem->balls[0]->position;
            transformAtReopen = sceneTransform.m[0];
            keysDownAtReopen = 0;
            for (std::int32_t down : keys.down) keysDownAtReopen += down;
        }
        return 1;
    };
    scene.onUpdate = [&](int window, int frame, GlWindow& record) {
        if (window == 1) {
            gDownInFirstWindow = scene.keys->down['G'];
            ballSystem->balls[0]->position = Vector3{1.0f, 2.0f, 3.0f};
            sceneTransform.m[0] = 0.5f;
            requestFullscreenToggle(record);
        } else if (frame == 2) {
            requestQuit(record);
        }
    };
    // Kept only to compare addresses: the reopened window must find the same object, not an equal
    // new one.
    BallSystem* const system = ballSystem;

    EXPECT_EQ(runProgram(), 0);

    // Posted, flipped and quit in the window procedure, before any other frame.
    EXPECT_EQ(scene.framesPerWindow, (std::vector<int>{1, 2}));
    const std::vector<fake::Call> posts = fake::callsNamed("PostMessageA");
    ASSERT_GE(posts.size(), 2u);
    EXPECT_EQ(posts[0].args, (std::vector<std::intptr_t>{arg(first), 1025, 0, 0}));
    EXPECT_EQ(posts[1].args, (std::vector<std::intptr_t>{arg(first), WM_QUIT, 0, 0}));
    // In the first window the first dispatch is the key-down of G and the second is the toggle
    // message, whose handling posts the quit. The second window dispatches nothing, and its one
    // post is its own quit.
    EXPECT_EQ(fake::callNamesAmong({"PostMessageA", "DispatchMessageA", "DefWindowProcA",
                                    "shutdownScene", "DestroyWindow", "CreateWindowExA"}),
              // Each window's activation, when it is shown, goes to the default handling.
              (std::vector<std::string>{
                  "CreateWindowExA", "DefWindowProcA", "DispatchMessageA", "PostMessageA",
                  "DispatchMessageA", "PostMessageA", "DefWindowProcA", "shutdownScene",
                  "DestroyWindow", "DefWindowProcA", "CreateWindowExA", "DefWindowProcA",
                  "PostMessageA", "shutdownScene", "DestroyWindow", "DefWindowProcA"}));
    EXPECT_EQ(fullscreenRequest, 1);
    EXPECT_EQ(createdStyles(), (std::vector<std::intptr_t>{WS_OVERLAPPEDWINDOW, WS_POPUP}));
    EXPECT_EQ(displayRestores(), 1);
    EXPECT_EQ(fake::cursorDisplayCount(), 0);

    // Keys start released in the new window; the scene outside GL carries over.
    EXPECT_EQ(gDownInFirstWindow, 1);
    EXPECT_EQ(keysDownAtReopen, 0);
    EXPECT_EQ(systemAtReopen, system);
    EXPECT_EQ(positionAtReopen.x, 1.0f);
    EXPECT_EQ(positionAtReopen.y, 2.0f);
    EXPECT_EQ(positionAtReopen.z, 3.0f);
    EXPECT_EQ(transformAtReopen, 0.5f);
    // The transform is a global that this test has changed, so the element is put back for the
    // tests that follow.
    sceneTransform.m[0] = 1.0f;
}

// Escape comes before F1, so the quit is posted ahead of the toggle message. The run ends on the
// quit, the toggle is never dispatched, and so the request keeps its value of 0 and no second
// window opens.
TEST_F(EntryTest, QuitAndToggleInOneFrameEndWithoutReopening) {
    fake::queueMessageBoxAnswer(IDNO);
    scene.applicationKeys = true;
    scene.onInit = [](int, GlWindow& window, KeyState&) {
        // Both key-downs are queued before the first frame, so that one frame sees both keys.
        fake::queueMessage(window.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        fake::queueMessage(window.hwnd, WM_KEYDOWN, VK_F1, 0);
        return 1;
    };
    // Does nothing, so the two posts counted below come from the keys alone.
    scene.onUpdate = [](int, int, GlWindow&) {};

    EXPECT_EQ(runProgram(), 0);

    EXPECT_EQ(scene.framesPerWindow, std::vector<int>{1});
    EXPECT_EQ(fake::createdWindows().size(), 1u);
    ASSERT_EQ(fake::callsNamed("PostMessageA").size(), 2u);
    EXPECT_EQ(fake::callsNamed("PostMessageA")[0].args[1], WM_QUIT);
    EXPECT_EQ(fake::callsNamed("PostMessageA")[1].args[1], 1025);
    for (const fake::Call& dispatched : fake::callsNamed("DispatchMessageA"))
        EXPECT_NE(dispatched.args[1], 1025);
    EXPECT_EQ(fullscreenRequest, 0);
}

// Traced through: three key-downs in the first window lead to one toggle, the one in the second
// window to another, and the third window gets none. Four key-downs thus give two toggle messages
// and three windows, ending windowed again.
TEST_F(EntryTest, HeldF1RebuildsOncePerKeyDown) {
    fake::queueMessageBoxAnswer(IDNO);
    scene.applicationKeys = true;
    // Auto-repeat: three key-downs before the first window's first frame,
    // one more that reaches the second window, none for the third.
    scene.onInit = [](int window, GlWindow& record, KeyState&) {
        const int repeats = window == 1 ? 3 : window == 2 ? 1 : 0;
        for (int i = 0; i < repeats; ++i) fake::queueMessage(record.hwnd, WM_KEYDOWN, VK_F1, 0);
        return 1;
    };
    scene.onUpdate = [](int window, int frame, GlWindow& record) {
        // The third window runs on to its third frame, so a toggle left over from the earlier
        // windows would have time to show as another rebuild.
        if (window == 3 && frame == 3) requestQuit(record);
    };

    EXPECT_EQ(runProgram(), 0);

    EXPECT_EQ(scene.framesPerWindow, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(postedMessages(1025).size(), 2u);
    EXPECT_EQ(createdStyles(),
              (std::vector<std::intptr_t>{WS_OVERLAPPEDWINDOW, WS_POPUP, WS_OVERLAPPEDWINDOW}));
    EXPECT_EQ(fullscreenRequest, 0);
}

// --------------------------------------------------------------------- time

struct TickRow {
    const char* name;
    std::vector<DWORD> ticks;  // at the opening, then one per frame
    // The milliseconds each updateScene should be given, one fewer than the ticks because the
    // opening tick only starts the count.
    std::vector<std::uint32_t> deltas;
};

void PrintTo(const TickRow& row, std::ostream* out) { *out << row.name; }

class FrameTime : public EntryTest, public ::testing::WithParamInterface<TickRow> {};

// Feeds the program fixed tick counts and compares the milliseconds the scene received. No
// onUpdate is set, so the run ends after two frames, which is why each row has two deltas.
TEST_P(FrameTime, IsTheUnsignedDifferenceOfTickCounts) {
    fake::queueMessageBoxAnswer(IDNO);
    fake::queueTickCounts(GetParam().ticks);

    EXPECT_EQ(runProgram(), 0);

    EXPECT_EQ(scene.deltas, GetParam().deltas);
}

// The subtraction is modulo 2^32, so a counter that wraps still gives the true interval: 0x10 -
// 0xFFFFFFF0 is 0x20, and 0x8 - 0xFFFFFFF8 is 0x10. A signed or wider subtraction would not give
// these values.
INSTANTIATE_TEST_SUITE_P(
    Ticks, FrameTime,
    ::testing::Values(
        // The time initScene takes falls into the first frame.
        TickRow{"FirstFrameFromOpening", {1000, 1250, 1266}, {250, 16}},
        TickRow{"WrapAfterOpening", {0xFFFFFFF0u, 0x10, 0x20}, {0x20, 0x10}},
        TickRow{"WrapBetweenFrames", {0xFFFFFF00u, 0xFFFFFFF8u, 0x8}, {0xF8, 0x10}}),
    [](const ::testing::TestParamInfo<TickRow>& info) { return info.param.name; });

// While minimised the program waits for messages instead of running frames. The time spent waiting
// is not dropped: it arrives whole in the first frame after the restore.
TEST_F(EntryTest, MinimisedTenSecondsThenRestored) {
    fake::queueMessageBoxAnswer(IDNO);
    fake::setTickCount(1000);
    HWND hwnd = nullptr;
    scene.onInit = [&](int, GlWindow& window, KeyState&) {
        hwnd = window.hwnd;
        return 1;
    };
    scene.onUpdate = [](int, int frame, GlWindow& window) {
        // Queued during frame 1, so the loop handles it before frame 2 and goes into its wait.
        if (frame == 1) fake::queueMessage(window.hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        if (frame == 2) requestQuit(window);
    };
    int waits = 0;
    fake::setWaitMessageAction([&] {
        // Only the first wait moves the clock and restores the window. A further wait would
        // otherwise add another ten seconds and hide a loop that waits too often.
        if (++waits > 1) return;
        fake::advanceTickCount(10000);
        fake::queueMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    });

    EXPECT_EQ(runProgram(), 0);

    // The clock stands still at 1000 until the wait, so frame 1 gets 0; frame 2 gets 11000 - 1000
    // = 10000.
    EXPECT_EQ(scene.deltas, (std::vector<std::uint32_t>{0, 10000}));
    EXPECT_EQ(fake::callNamesAmong({"updateScene", "WaitMessage"}),
              (std::vector<std::string>{"updateScene", "WaitMessage", "updateScene"}));
    // The restore also sized the arcball to the restored client area.
    EXPECT_EQ(arcball.widthScale, 1.0f / 399.5f);
    // The scale is 1 / ((size - 1) / 2): a width of 800 gives 399.5 and a height of 600 gives
    // 299.5.
    EXPECT_EQ(arcball.heightScale, 1.0f / 299.5f);
}

// The display refuses the mode: each fullscreen opening falls back to a
// framed window, while the request stays what the user asked for.
TEST_F(EntryTest, RefusedModeFallsBackPerOpeningAndKeepsTheRequest) {
    fake::queueMessageBoxAnswer(IDYES);
    fake::setRefuseDisplayModes(true);
    std::vector<std::int32_t> requestAtOpening;
    std::vector<std::int32_t> recordModeAtOpening;
    std::vector<float> widthScaleAtOpening;
    std::vector<float> heightScaleAtOpening;
    scene.onInit = [&](int, GlWindow& window, KeyState&) {
        requestAtOpening.push_back(fullscreenRequest);
        recordModeAtOpening.push_back(window.fullscreen);
        widthScaleAtOpening.push_back(arcball.widthScale);
        heightScaleAtOpening.push_back(arcball.heightScale);
        return 1;
    };
    // F1 in the first and the second window, quit in the third.
    scene.onUpdate = [](int window, int, GlWindow& record) {
        // The toggles take the request from 1 to 0 and back to 1. Only the first and third
        // openings ask for fullscreen, hence two message boxes and two mode calls for three
        // windows.
        if (window < 3)
            requestFullscreenToggle(record);
        else
            requestQuit(record);
    };

    EXPECT_EQ(runProgram(), 0);

    EXPECT_EQ(shownBoxes(),
              (std::vector<ShownBox>{kStartUpQuestion, kModeSwitchFailed, kModeSwitchFailed}));
    EXPECT_EQ(requestAtOpening, (std::vector<std::int32_t>{1, 0, 1}));
    // The record tells how the window was really opened, so it stays 0 even where the request is
    // 1.
    EXPECT_EQ(recordModeAtOpening, (std::vector<std::int32_t>{0, 0, 0}));
    const std::vector<fake::Call> created = fake::callsNamed("CreateWindowExA");
    ASSERT_EQ(created.size(), 3u);
    // Every one is made as a windowed start makes it, its client area the
    // 1024 x 768 asked for, whichever way it came to be framed.
    const std::vector<std::vector<std::intptr_t>> expectedGeometry{
        {WS_EX_APPWINDOW, WS_OVERLAPPEDWINDOW, 0, 0, 1040, 807},
        {WS_EX_APPWINDOW, WS_OVERLAPPEDWINDOW, 0, 0, 1040, 807},
        {WS_EX_APPWINDOW, WS_OVERLAPPEDWINDOW, 0, 0, 1040, 807}};
    // Compares the extended style, style, position and size; the arguments after those six are
    // left out.
    for (std::size_t i = 0; i < created.size(); ++i)
        EXPECT_EQ(std::vector<std::intptr_t>(created[i].args.begin(), created[i].args.begin() + 6),
                  expectedGeometry[i])
            << "window " << i + 1;
    // Tried again for the second F1; never dropped, since it never took.
    const std::vector<fake::Call> modes = fake::callsNamed("ChangeDisplaySettingsA");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].args, (std::vector<std::intptr_t>{1, CDS_FULLSCREEN}));
    EXPECT_EQ(modes[1].args, (std::vector<std::intptr_t>{1, CDS_FULLSCREEN}));
    // The cursor is hidden for a real fullscreen window only, so a fallback must not touch it.
    EXPECT_TRUE(fake::callsNamed("ShowCursor").empty());
    // The viewport follows the requested size until the next size message.
    for (std::size_t i = 0; i < widthScaleAtOpening.size(); ++i) {
        // (1024 - 1) / 2 is 511.5 and (768 - 1) / 2 is 383.5, so the scales come from the client
        // size, not from the outer 1040 x 807.
        EXPECT_EQ(widthScaleAtOpening[i], 1.0f / 511.5f);
        EXPECT_EQ(heightScaleAtOpening[i], 1.0f / 383.5f);
    }
}

}  // namespace
