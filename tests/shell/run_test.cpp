// Runs kept in files, against the fake platform: the start state, a run
// recorded and replayed through the real entry and window procedure, and
// recorded runs as fixtures for the frame loop. The scene's doubles here
// move the settings with every frame's milliseconds and with F3, so that a
// replay that fed another tick or lost a key shows in the digest.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_contract.h"
#include "app/requests.h"
#include "app/run_file.h"
#include "physics/ball_system.h"
#include "scene/settings.h"
#include "tests/shell/shell_test_support.h"

namespace {

const SceneSettings kDefaults = sceneSettings;
constexpr const char* kBlei = "position=-10,0,3&velocity=2,0,8&radius=0.5&material=Blei&slow=4";

class RunTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        sceneSettings = kDefaults;
        scene.onUpdate = [this](int, int frame, GlWindow& window) {
            sceneSettings.elapsedSeconds += static_cast<float>(scene.deltas.back()) * 0.001f;
            if (scene.keys->down[VK_F3]) sceneSettings.wireframe = !sceneSettings.wireframe;
            seenF3.push_back(scene.keys->down[VK_F3]);
            if (frame == quitAtFrame) requestQuit(window);
            if (frame == 1) {
                fake::queueMessage(window.hwnd, WM_KEYDOWN, VK_F3, 0);
                fake::queueMessage(window.hwnd, WM_KEYUP, VK_F3, 0);
            }
        };
    }
    void TearDown() override { sceneSettings = kDefaults; }

    static std::string file(const char* name) { return ::testing::TempDir() + name; }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // WinMain with a command line, its standard output and error kept.
    int run(std::string commandLine) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = WinMain(instance(), nullptr, &commandLine[0], SW_SHOWNORMAL);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }

    int quitAtFrame = 3;
    std::vector<int> seenF3;
    std::string out;
    std::string err;
};

TEST_F(RunTest, StartStateSetsTheEditorAndTheBall) {
    char message[160] = "";
    ASSERT_EQ(setStartState(kBlei, message, sizeof message), 1) << message;
    const Ball& ball = *ballSystem->balls[0];
    EXPECT_EQ(ball.position.x, -10.0f);
    EXPECT_EQ(ball.position.z, 3.0f);
    EXPECT_EQ(ball.velocity.x, 2.0f);
    EXPECT_EQ(ball.velocity.z, 8.0f);
    EXPECT_EQ(ball.radius, 0.5f);
    EXPECT_EQ(ball.restitution, 0.2f);
    char mass[32];
    std::snprintf(mass, sizeof mass, "%.3f", static_cast<double>(ball.mass));
    EXPECT_STREQ(mass, "5969.026");
    EXPECT_EQ(sceneSettings.setupMass, ball.mass);
    EXPECT_EQ(sceneSettings.materialIndex, 2);
    EXPECT_EQ(sceneSettings.slowMotionFactor, 4.0f);
    EXPECT_EQ(sceneSettings.setupPosition.z, 3.0f);
}

TEST_F(RunTest, RefusedStartStateNamesItsFieldAndChangesNothing) {
    for (const char* text : {"radius=-1", "radius=2.5", "radius=", "position=1,2,3,4",
                             "velocity=1,x,2", "material=gummi", "slow=32", "slow=0.5", "mass=1",
                             "position=0,0,0.05", "radius=0.5&slow=3"}) {
        SCOPED_TRACE(text);
        char message[160] = "";
        EXPECT_EQ(setStartState(text, message, sizeof message), 0);
        const std::string field = std::string(text).substr(0, std::string(text).find('='));
        const std::string said = message;
        EXPECT_TRUE(said.rfind(field + ":", 0) == 0 || said.rfind("slow:", 0) == 0) << said;
        EXPECT_EQ(sceneStateDigest(), [] {
            SceneSettings now = sceneSettings;
            sceneSettings = kDefaults;
            const std::uint64_t d = sceneStateDigest();
            sceneSettings = now;
            return d;
        }());
        EXPECT_EQ(sceneSettings.setupRadius, kDefaults.setupRadius);
    }
}

// The editor's largest and smallest radii are allowed, with a start height
// that allows them; the smallest is the float 0.01, just below the number.
TEST_F(RunTest, StartStateTakesTheEditorsBoundRadii) {
    const struct {
        const char* text;
        float radius;
    } cases[] = {{"position=0,0,2&radius=2", 2.0f}, {"radius=0.01", 0.01f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char message[160] = "";
        EXPECT_EQ(setStartState(c.text, message, sizeof message), 1) << message;
        EXPECT_EQ(sceneSettings.setupRadius, c.radius);
    }
}

// The text the page's link carries: read back, it gives the same state bit
// for bit, for values the editor's steps leave with many digits too.
TEST_F(RunTest, StartStateTextReadsBackToTheSameState) {
    EXPECT_EQ(startStateText(), "");
    char message[160] = "";
    ASSERT_EQ(setStartState(kBlei, message, sizeof message), 1) << message;
    EXPECT_EQ(startStateText(), kBlei);

    sceneSettings = kDefaults;
    for (int i = 0; i < 37; ++i) sceneSettings.setupPosition.x += 0.1f;
    sceneSettings.setupVelocity.y = -1.0f / 3.0f;
    sceneSettings.setupVelocity.z = 3e10f;
    sceneSettings.setupPosition.y = 1e-6f;
    sceneSettings.setupRadius = 0.13f + 0.01f;
    sceneSettings.materialIndex = 5;
    sceneSettings.setupVolume = sphereVolume(sceneSettings.setupRadius);
    sceneSettings.setupMass = materialMass(sceneSettings.setupVolume, 5);
    const SceneSettings edited = sceneSettings;
    const std::string text = startStateText();
    EXPECT_EQ(text.find("slow="), std::string::npos) << text;
    sceneSettings = kDefaults;
    ASSERT_EQ(setStartState(text.c_str(), message, sizeof message), 1) << text << ": " << message;
    const SceneSettings& read = sceneSettings;
    const float got[] = {read.setupPosition.x, read.setupPosition.y, read.setupPosition.z,
                         read.setupVelocity.x, read.setupVelocity.y, read.setupVelocity.z,
                         read.setupRadius,     read.setupVolume,     read.setupMass,
                         read.slowMotionFactor};
    const float wanted[] = {edited.setupPosition.x, edited.setupPosition.y, edited.setupPosition.z,
                            edited.setupVelocity.x, edited.setupVelocity.y, edited.setupVelocity.z,
                            edited.setupRadius,     edited.setupVolume,     edited.setupMass,
                            edited.slowMotionFactor};
    for (std::size_t i = 0; i < sizeof got / sizeof got[0]; ++i)
        EXPECT_EQ(got[i], wanted[i]) << text << ", value " << i;
    EXPECT_EQ(read.materialIndex, 5);
}

TEST_F(RunTest, RecordedRunReplaysTheSameTicksAndInput) {
    const std::string path = file("recorded.run");
    fake::queueMessageBoxAnswer(IDNO);
    fake::queueTickCounts({1000, 1016, 1049, 1050});
    ASSERT_EQ(run("--start \"slow=2\" --record \"" + path + "\""), 0) << err;
    const std::vector<std::uint32_t> recordedDeltas = scene.deltas;
    const std::vector<int> recordedF3 = seenF3;
    const std::string text = read(path);
    EXPECT_EQ(text.rfind("orvanth-run 1\nanswer no\nstart slow=2\nf 16 ", 0), 0u) << text;
    EXPECT_NE(text.find("\nm 0100 114 00000000\nm 0101 114 00000000\nf 33 "), std::string::npos)
        << text;
    EXPECT_EQ(recordedDeltas, (std::vector<std::uint32_t>{16, 33, 1}));
    EXPECT_EQ(recordedF3, (std::vector<int>{0, 1, 0}));

    // The replay asks nothing, is told other ticks, and gets input of its own
    // that it must not see.
    SetUp();
    seenF3.clear();
    fake::queueTickCounts({5000, 9000, 9001, 9002});
    scene.onInit = [](int, GlWindow& window, KeyState&) {
        fake::queueMessage(window.hwnd, WM_KEYDOWN, 'G', 0);
        return 1;
    };
    ASSERT_EQ(run("--replay \"" + path + "\""), 0) << err;
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_EQ(scene.deltas, recordedDeltas);
    EXPECT_EQ(seenF3, recordedF3);
    EXPECT_EQ(sceneSettings.slowMotionFactor, 2.0f);
    const std::size_t end = text.rfind("end 3 ");
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(out, "replay: 3 frames, state " + text.substr(end + 6, 16) + ", same as recorded\n");
    EXPECT_EQ(err, "");
}

// The frame loop's fixture: a run whose second frame had other milliseconds
// than the file says it gave, so that frame is the first to differ.
TEST_F(RunTest, ReplayNamesTheFirstFrameThatDiffers) {
    const std::string path = file("edited.run");
    fake::queueMessageBoxAnswer(IDNO);
    fake::queueTickCounts({1000, 1016, 1049, 1050});
    ASSERT_EQ(run("--record " + path), 0) << err;
    std::string text = read(path);
    const std::size_t at = text.find("\nf 33 ");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 6, "\nf 34 ");
    write(path, text);

    SetUp();
    EXPECT_EQ(run("--replay " + path), 3) << err;
    EXPECT_NE(out.find("replay: 3 frames, state "), std::string::npos) << out;
    EXPECT_NE(out.find(", first different at frame 2\n"), std::string::npos) << out;
}

TEST_F(RunTest, ReplayStoppedByEscapeSaysSo) {
    const std::string path = file("stopped.run");
    write(path,
          "orvanth-run 1\nanswer no\nstart \nf 10 0000000000000000\nf 10 0000000000000000\n"
          "q\nend 2 0000000000000000\n");
    scene.onInit = [](int, GlWindow& window, KeyState&) {
        fake::queueMessage(window.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        return 1;
    };
    EXPECT_EQ(run("--replay " + path), 0) << err;
    EXPECT_EQ(scene.updateCalls, 0);
    EXPECT_NE(out.find("replay: 0 frames, "), std::string::npos) << out;
    EXPECT_NE(out.find("ended early, of 2 recorded frames"), std::string::npos) << out;
}

// The command line is split as Windows' start-up code splits it: a quote
// after an even number of backslashes opens or closes a quoted part (half of
// them kept), after an odd number it is a quote of the text; backslashes
// before anything else stay as they are.
TEST(RunOptions, CommandLineIsSplitAsWindowsSplitsIt) {
    struct Case {
        const char* line;
        const char* start;
        const char* record;
    };
    const Case cases[] = {
        {R"(--start "a b" --record r)", "a b", "r"},
        {R"(--record "C:\runs\\" --start x)", "x", R"(C:\runs\)"},
        {R"(--start "a\\\"b")", R"(a\"b)", ""},
        {R"(--start a\"b)", R"(a"b)", ""},
        {R"(--start a\\b)", R"(a\\b)", ""},
        {R"(--start=x -- --record y)", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RunOptions options;
        std::string message;
        ASSERT_EQ(readRunOptions(c.line, options, message), 1) << message;
        EXPECT_EQ(options.start, c.start);
        EXPECT_EQ(options.record, c.record);
    }
}

// A run file whose lines end in CR LF (saved by a Windows editor) reads as
// the same run, and every field takes its largest value.
TEST_F(RunTest, RunFileReadsWindowsLineEndsAndTheLargestValues) {
    const std::string path = file("crlf.run");
    write(path,
          "orvanth-run 1\r\nanswer yes\r\nstart slow=2\r\nm 0200 4294967295 ffffffff\r\n"
          "f 4294967295 ffffffffffffffff\r\nend 1 00000000000000cd\r\n");
    RunRecord record;
    std::string message;
    ASSERT_EQ(readRunFile(path, record, message), 1) << message;
    EXPECT_EQ(record.fullscreen, 1);
    EXPECT_EQ(record.start, "slow=2");
    ASSERT_EQ(record.items.size(), 2u);
    EXPECT_EQ(record.items[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(record.items[0].wParam, 0xFFFFFFFFu);
    EXPECT_EQ(record.items[0].lParam, 0xFFFFFFFFu);
    EXPECT_EQ(record.items[1].delta, 0xFFFFFFFFu);
    EXPECT_EQ(record.items[1].digest, ~std::uint64_t{0});
    EXPECT_EQ(record.finalDigest, 0xcdu);
}

// A replayed message gets the program's own handling only: what the default
// procedure makes of one (Alt+F4's close) a recording holds as messages of
// its own. Alt+F4 replayed alone therefore closes nothing, and the second
// window of the run still opens.
TEST_F(RunTest, ReplayedMessagesGetNoDefaultHandling) {
    const std::string path = file("alt-f4.run");
    write(path,
          "orvanth-run 1\nanswer no\nstart \nm 0104 115 20000001\nf 10 0000000000000000\nq\n"
          "f 10 0000000000000000\nend 2 0000000000000000\n");
    run("--replay " + path);
    EXPECT_EQ(scene.framesPerWindow, (std::vector<int>{1, 1})) << out << err;
}

}  // namespace
