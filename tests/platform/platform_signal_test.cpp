// SIGINT and SIGTERM as a desktop and a terminal send them: a program on the
// driver (signal_probe) gets its window's WM_CLOSE and ends with 0, also while
// a box is open, and no box process outlives it. The probe's path comes as
// the first argument.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/platform_test_support.h"

extern char** environ;

namespace {

using platform_test::findXWindow;
using platform_test::pollUntil;

std::string probePath;
constexpr int kWait = 5000;
constexpr const char* kBoxTitle = "Signal Probe Box";

class Probe {
public:
    // Starts the probe in a mode, with extra environment entries.
    Probe(const char* mode, const std::vector<std::string>& extraEnvironment = {}) {
        char path[] = "/tmp/orvanth-probe-XXXXXX";
        const int file = mkstemp(path);
        outputPath = path;
        std::vector<std::string> entries;
        for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
        for (const std::string& extra : extraEnvironment) entries.push_back(extra);
        std::vector<char*> environment;
        for (std::string& entry : entries) environment.push_back(&entry[0]);
        environment.push_back(nullptr);
        // To a file, not a pipe: a box's child process would hold a pipe open.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, file, 1);
        const std::string modeText = mode;
        char* argv[] = {&probePath[0], const_cast<char*>(modeText.c_str()), nullptr};
        if (posix_spawn(&pid, probePath.c_str(), &actions, nullptr, argv, environment.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(file);
    }

    ~Probe() {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        unlink(outputPath.c_str());
    }

    std::string output() const {
        std::ifstream in(outputPath);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    bool said(const std::string& line, int timeoutMs = kWait) const {
        return pollUntil([&] { return output().find(line + "\n") != std::string::npos; }, timeoutMs);
    }

    // The exit status once it has ended by itself, -1 when it did not end in
    // time or ended by a signal.
    int exitStatus(int timeoutMs = kWait) {
        int status = 0;
        const bool done = pollUntil(
            [&] {
                if (waitpid(pid, &status, WNOHANG) != pid) return false;
                ended = true;
                return true;
            },
            timeoutMs);
        if (!done || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    bool alive() const { return !ended && kill(pid, 0) == 0; }

    // The processes the probe has forked, as /proc lists them.
    std::vector<pid_t> children() const {
        std::vector<pid_t> found;
        std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        long child = 0;
        while (list >> child) found.push_back(static_cast<pid_t>(child));
        return found;
    }

    pid_t pid = -1;
    bool ended = false;
    std::string outputPath;
};

// Gone, or dead and waiting to be reaped: an orphan's new parent may take
// its time.
bool processGone(pid_t pid) {
    return pollUntil(
        [&] {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            if (!std::getline(stat, line)) return true;
            const auto end = line.rfind(')');
            return end != std::string::npos && line.compare(end + 1, 3, " Z ") == 0;
        },
        kWait);
}

struct SignalCase {
    const char* name;
    int number;
};

// The window waits for messages (WaitMessage): the signal has to wake it.
TEST(Signals, CloseAWaitingWindowAndEndTheProgramWithZero) {
    const SignalCase cases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}};
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe("window");
        ASSERT_TRUE(probe.said("ready"));
        kill(probe.pid, c.number);
        EXPECT_TRUE(probe.said("WM_CLOSE")) << probe.output();
        EXPECT_EQ(probe.exitStatus(), 0);
    }
}

// With the newer of two windows destroyed, the signal closes the older one,
// which is the program's window then.
TEST(Signals, CloseTheOlderWindowOnceTheNewerIsDestroyed) {
    Probe probe("two-windows");
    ASSERT_TRUE(probe.said("ready"));
    kill(probe.pid, SIGTERM);
    EXPECT_TRUE(probe.said("WM_CLOSE")) << probe.output();
    EXPECT_EQ(probe.exitStatus(), 0);
}

// A background job of a shell script starts with SIGINT ignored: it stays so.
TEST(Signals, SigintIgnoredAtStartStaysIgnored) {
    Probe probe("ignore-int");
    ASSERT_TRUE(probe.said("ready"));
    kill(probe.pid, SIGINT);
    EXPECT_FALSE(probe.said("WM_CLOSE", 1000));
    EXPECT_TRUE(probe.alive());
    kill(probe.pid, SIGTERM);
    EXPECT_TRUE(probe.said("WM_CLOSE")) << probe.output();
    EXPECT_EQ(probe.exitStatus(), 0);
}

struct BoxCase {
    const char* name;
    std::vector<std::string> environment;
};

// GTK's box, and SDL's where GTK is kept from the display: the open box
// closes answering as Escape would (No), and the window the program opens
// next is closed at once, so the program ends through WM_CLOSE with 0. SDL's
// box lives in a child process, which goes with it.
TEST(Signals, OpenBoxAnswersAsEscapeAndTheProgramEnds) {
    const BoxCase cases[] = {{"GTK's box", {}}, {"SDL's box", {"GDK_BACKEND=wayland"}}};
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe("box", c.environment);
        const unsigned long box = findXWindow(kBoxTitle, kWait);
        ASSERT_NE(box, 0u);
        const std::vector<pid_t> boxProcesses = probe.children();
        kill(probe.pid, SIGTERM);
        EXPECT_TRUE(probe.said("answer 7")) << probe.output();
        EXPECT_TRUE(probe.said("WM_CLOSE")) << probe.output();
        EXPECT_EQ(probe.exitStatus(), 0);
        EXPECT_TRUE(pollUntil([&] { return !platform_test::xGeometry(box).viewable; }, kWait))
            << "the box is still on the screen";
        for (pid_t child : boxProcesses) EXPECT_TRUE(processGone(child)) << "box process " << child;
    }
}

// However the program ends, SDL's box goes with it: killed, it cannot close
// its box itself.
TEST(Signals, KilledProgramTakesSdlsBoxAlong) {
    Probe probe("box", {"GDK_BACKEND=wayland"});
    const unsigned long box = findXWindow(kBoxTitle, kWait);
    ASSERT_NE(box, 0u);
    const std::vector<pid_t> boxProcesses = probe.children();
    ASSERT_FALSE(boxProcesses.empty()) << "SDL showed its box in this process";
    kill(probe.pid, SIGKILL);
    for (pid_t child : boxProcesses) EXPECT_TRUE(processGone(child)) << "box process " << child;
    EXPECT_TRUE(pollUntil([&] { return !platform_test::xGeometry(box).viewable; }, kWait))
        << "the box is still on the screen";
}

// A signal sent to the process SDL shows its box in ends that process, as
// any signal ends a process that did not ask for it; the program has not
// been asked to end. Its box is gone without an answer: the program goes on
// with the default one, and its window stays until the program is asked.
TEST(Signals, SignalToTheBoxProcessIsNotTheProgramsSignal) {
    Probe probe("box", {"GDK_BACKEND=wayland"});
    const unsigned long box = findXWindow(kBoxTitle, kWait);
    ASSERT_NE(box, 0u);
    const std::vector<pid_t> boxProcesses = probe.children();
    ASSERT_FALSE(boxProcesses.empty()) << "SDL showed its box in this process";
    for (pid_t child : boxProcesses) kill(child, SIGTERM);
    for (pid_t child : boxProcesses) EXPECT_TRUE(processGone(child)) << "box process " << child;
    EXPECT_TRUE(probe.said("answer 6")) << probe.output();
    ASSERT_TRUE(probe.said("ready")) << probe.output();
    EXPECT_EQ(probe.output().find("WM_CLOSE"), std::string::npos) << probe.output();
    kill(probe.pid, SIGTERM);
    EXPECT_TRUE(probe.said("WM_CLOSE")) << probe.output();
    EXPECT_EQ(probe.exitStatus(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SIGNAL_PROBE [gtest options]\n", argv[0]);
        return 2;
    }
    probePath = argv[1];
    return RUN_ALL_TESTS();
}
