// The message box's answer when SIGTERM comes while it is open and before
// it is asked for: the answer of Escape, for every kind of box, and after
// the signal no box on the screen at all (the program is ending; a box that
// waited for the user would keep it from it).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/win32.h"
#include "tests/platform/platform_test_support.h"

namespace {

constexpr const char* kBoxTitle = "Box Signal Test";
constexpr int kWait = 5000;
// Windows' MB_YESNOCANCEL, which the driver takes though its header leaves it out.
constexpr UINT kYesNoCancel = 0x00000003;

// Watches the screen for the test's box from a thread of its own while the
// test's thread is in MessageBoxA: counts each box that comes up and closes
// it with Escape, so that a box that should not be there cannot hold the
// test up. Optionally sends the program SIGTERM instead, once.
class BoxWatch {
public:
    explicit BoxWatch(bool signalTheFirst) : signalFirst(signalTheFirst) {
        watcher = std::thread([this] {
            while (!stop.load()) {
                const unsigned long box = platform_test::findXWindow(kBoxTitle, 100);
                if (box == 0) continue;
                ++shown;
                const auto gone = [&] {
                    return platform_test::pollUntil(
                        [&] { return !platform_test::xGeometry(box).viewable; }, kWait);
                };
                const bool signalNow = signalFirst && !signalled;
                if (signalNow) {
                    signalled = true;
                    kill(getpid(), SIGTERM);
                }
                // A box the signal did not close is closed as any other.
                if (!signalNow || !gone()) {
                    platform_test::xdotool("key --window " + std::to_string(box) + " Escape");
                    gone();
                }
            }
        });
    }
    ~BoxWatch() {
        stop.store(true);
        watcher.join();
    }

    std::atomic<int> shown{0};

private:
    const bool signalFirst;
    bool signalled = false;
    std::atomic<bool> stop{false};
    std::thread watcher;
};

struct BoxCase {
    const char* what;
    UINT type;
    int escapeAnswer;
};

const BoxCase kBoxes[] = {
    {"Yes/No", MB_YESNO | MB_ICONQUESTION, IDNO},
    {"OK/Cancel", MB_OKCANCEL, IDCANCEL},
    {"OK/Cancel, Cancel the default", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
    {"Yes/No/Cancel", kYesNoCancel, IDCANCEL},
    {"OK", MB_OK | MB_ICONHAND, IDOK},
};

// The first box is open when the signal comes; every box asked for after it
// answers at once, unseen. One signal per process: the request stands until
// the program ends.
TEST(BoxSignals, OpenBoxAndEveryLaterOneAnswerAsEscape) {
    {
        SCOPED_TRACE("open when the signal comes: OK/Cancel");
        BoxWatch watch(true);
        EXPECT_EQ(MessageBoxA(nullptr, "Signalled while open", kBoxTitle, MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(watch.shown.load(), 1);
    }
    BoxWatch watch(false);
    for (const BoxCase& box : kBoxes) {
        SCOPED_TRACE(box.what);
        EXPECT_EQ(MessageBoxA(nullptr, "Asked after the signal", kBoxTitle, box.type),
                  box.escapeAnswer);
    }
    EXPECT_EQ(watch.shown.load(), 0) << "a box came up after the signal";
}

}  // namespace
