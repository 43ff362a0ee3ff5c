// MessageBoxA as a Linux desktop shows it: GTK's dialog with its icon and
// mnemonics, SDL's box where GTK cannot open the display, standard error
// with no display at all. Each suite runs in the setting it names (see
// desktop_tests.cmake).
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win32.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform_test::pollUntil;
using platform_test::xdotool;

// How long a box may take to come up and to answer: seconds on a machine
// busy on every core, where GTK alone takes that to start.
constexpr int kWait = 30000;
// How long a key is held for the box to answer on its press.
constexpr int kHoldMs = 10000;
// MB_YESNOCANCEL, which the program does not use.
constexpr UINT kYesNoCancel = 0x00000003;

// The window of that name on the screen, found by its legacy name as
// xwininfo lists it (a box made under a UTF-8 locale may carry no other).
unsigned long findBox(const std::string& caption) {
    unsigned long id = 0;
    pollUntil(
        [&] {
            std::istringstream lines(platform_test::runCommand("xwininfo -root -tree 2>/dev/null"));
            std::string line;
            while (std::getline(lines, line)) {
                if (line.find("\"" + caption + "\"") == std::string::npos) continue;
                const unsigned long candidate = std::strtoul(line.c_str(), nullptr, 16);
                if (platform_test::xGeometry(candidate).viewable) id = candidate;
            }
            return id != 0;
        },
        kWait);
    return id;
}

// Ends a box that does not answer, so that a failing test still ends: SDL's
// box lives in a child process, GTK's in this one (which then ends, failing).
void endStuckBox(unsigned long box) {
    std::ifstream list("/proc/self/task/" + std::to_string(getpid()) + "/children");
    long child = 0;
    bool killed = false;
    while (list >> child) killed = kill(static_cast<pid_t>(child), SIGKILL) == 0 || killed;
    if (!killed) xdotool("windowkill " + std::to_string(box));
}

// Shows a box on this thread while another, as a user, finds it and acts on
// it; the box is ended when the user gets no answer, so that a test ends.
class BoxUser {
public:
    // act(box) is called until the box answers or the wait is over.
    template <typename Act>
    int run(const char* caption, UINT type, Act act) {
        answered = false;
        std::thread user([&] {
            const unsigned long box = findBox(caption);
            boxWindow = box;
            const bool done = box != 0 && pollUntil(
                                              [&] {
                                                  act(box);
                                                  return answered.load();
                                              },
                                              kWait);
            if (!done) endStuckBox(box);
        });
        const int answer = MessageBoxA(nullptr, "Answer me.", caption, type);
        answeredWhileKeyDown = keyDown.load();
        answered = true;
        user.join();
        return answer;
    }

    // Presses a key and holds it until the box answers, so that a box that
    // waits for the release does not answer while it is held. The X server's
    // auto-repeat, whose repeats come with releases, is off meanwhile: a busy
    // machine may take seconds to answer a press.
    void press(unsigned long box, const std::string& key) {
        platform_test::focusXWindow(box);
        platform_test::runCommand("xset r off");
        keyDown = true;
        xdotool("keydown " + key);
        pollUntil([&] { return answered.load(); }, kHoldMs);
        keyDown = false;
        xdotool("keyup " + key);
        platform_test::runCommand("xset r on");
    }

    std::atomic<bool> answered{false};
    std::atomic<bool> keyDown{false};
    bool answeredWhileKeyDown = false;
    unsigned long boxWindow = 0;
};

// ------------------------------------------------------------ GTK's dialog

struct KeyCase {
    const char* caption;
    UINT type;
    const char* key;
    int answer;
};

TEST(DesktopBox, KeysAnswerOnThePressAsInADesktopsBox) {
    const KeyCase cases[] = {
        {"Box Mnemonic Yes", MB_YESNO | MB_ICONQUESTION, "y", IDYES},
        {"Box Mnemonic No", MB_YESNO | MB_ICONQUESTION, "n", IDNO},
        {"Box Mnemonic In Three", kYesNoCancel, "n", IDNO},
        {"Box Enter Default", MB_YESNO, "Return", IDYES},
        {"Box Enter Second", MB_YESNO | MB_DEFBUTTON2, "Return", IDNO},
        {"Box Ok", MB_OK | MB_ICONEXCLAMATION, "Return", IDOK},
        {"Box Escape Cancels", kYesNoCancel, "Escape", IDCANCEL},
        // The one deliberate difference from Windows, where a Yes/No box
        // without Cancel ignores Escape: a Linux desktop's boxes close on it.
        {"Box Escape Is No", MB_YESNO | MB_ICONQUESTION, "Escape", IDNO},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.caption);
        BoxUser user;
        const int answer = user.run(c.caption, c.type, [&](unsigned long box) { user.press(box, c.key); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(user.answeredWhileKeyDown) << "the box answered on the release, not on the press";
    }
}

// The pixels of a window as the screen shows them.
struct Picture {
    int width = 0;
    int height = 0;
    int blue = 0;    // the question icon
    int yellow = 0;  // the exclamation icon
    int red = 0;     // the error icon
    bool found = false;
};

Picture pictureOf(unsigned long window) {
    Picture picture;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return picture;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (image != nullptr) {
            picture.found = true;
            picture.width = attributes.width;
            picture.height = attributes.height;
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    const int r = static_cast<int>((pixel >> 16) & 0xFF);
                    const int g = static_cast<int>((pixel >> 8) & 0xFF);
                    const int b = static_cast<int>(pixel & 0xFF);
                    if (b > r + 60 && b > 120) ++picture.blue;
                    if (r > 180 && g > 120 && b < 90) ++picture.yellow;
                    if (r > 150 && g < 80 && b < 80) ++picture.red;
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

// The box shows the icon it was asked for, and none when none was.
TEST(DesktopBox, ShowsTheIconAskedForCentredOnTheScreen) {
    struct IconCase {
        const char* caption;
        UINT type;
        bool blue;
        bool yellow;
        bool red;
    };
    const IconCase cases[] = {
        {"Box Question Icon", MB_YESNO | MB_ICONQUESTION, true, false, false},
        {"Box Exclamation Icon", MB_OK | MB_ICONEXCLAMATION, false, true, false},
        {"Box Error Icon", MB_OK | MB_ICONHAND, false, false, true},
        {"Box Without Icon", MB_OK, false, false, false},
    };
    int screenWidth = 0;
    int screenHeight = 0;
    platform_test::screenSize(screenWidth, screenHeight);
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.caption);
        Picture picture;
        platform_test::XGeometry geometry = {};
        BoxUser user;
        user.run(c.caption, c.type, [&](unsigned long box) {
            if (!picture.found) {
                // Drawn once it has been shown a moment.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                picture = pictureOf(box);
                geometry = platform_test::xGeometry(box);
            }
            user.press(box, "Escape");
        });
        ASSERT_TRUE(picture.found);
        EXPECT_EQ(picture.blue > 200, c.blue) << picture.blue << " blue pixels";
        EXPECT_EQ(picture.yellow > 200, c.yellow) << picture.yellow << " yellow pixels";
        EXPECT_EQ(picture.red > 200, c.red) << picture.red << " red pixels";
        // Centred: a pixel's leeway for an odd size.
        EXPECT_NEAR(geometry.x + geometry.width / 2, screenWidth / 2, 1);
        EXPECT_NEAR(geometry.y + geometry.height / 2, screenHeight / 2, 1);
    }
}

// Run under a locale other than C (see desktop_tests.cmake): the program
// formats its numbers in the C locale, whatever GTK would set.
TEST(DesktopBox, LeavesTheProgramsLocaleAsItWas) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    BoxUser user;
    user.run("Box Locale", MB_OK, [&](unsigned long box) { user.press(box, "Return"); });
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "%.2f", 1.5);
    EXPECT_STREQ(formatted, "1.50");
}

// ---------------------------------------------------- where GTK cannot open

// Run with GTK kept from the display (GDK_BACKEND names one that is not
// there): SDL's box stands in, and Enter and Escape still answer.
TEST(DesktopBoxWithoutGtk, SdlsBoxStandsIn) {
    const KeyCase cases[] = {
        {"Sdl Box Enter", MB_YESNO | MB_ICONQUESTION, "Return", IDYES},
        {"Sdl Box Escape", MB_YESNO | MB_ICONQUESTION, "Escape", IDNO},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.caption);
        BoxUser user;
        bool zenityShown = false;
        const int answer = user.run(c.caption, c.type, [&](unsigned long box) {
            // SDL would show zenity's box first where zenity is installed.
            std::ifstream list("/proc/self/task/" + std::to_string(getpid()) + "/children");
            long child = 0;
            while (list >> child) {
                std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
                std::string name;
                comm >> name;
                zenityShown = zenityShown || name == "zenity";
            }
            user.press(box, c.key);
        });
        EXPECT_NE(user.boxWindow, 0u) << "no box on the X display";
        EXPECT_FALSE(zenityShown);
        EXPECT_EQ(answer, c.answer);
    }
}

// ------------------------------------------------------------ no display

// Run with no display, or one that does not answer (see desktop_tests.cmake),
// and a zenity program on the PATH: the text goes to standard error and the
// default button answers; zenity, whose box would answer No without a word,
// is never run.
TEST(DesktopBoxWithoutDisplay, WritesToStandardErrorAndNeverRunsZenity) {
    char folder[] = "/tmp/orvanth-zenity-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string marker = std::string(folder) + "/ran";
    const std::string zenity = std::string(folder) + "/zenity";
    {
        std::ofstream script(zenity);
        script << "#!/bin/sh\ntouch " << marker << "\nexit 1\n";
    }
    chmod(zenity.c_str(), 0755);
    const std::string path = std::string(folder) + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);

    char output[] = "/tmp/orvanth-box-XXXXXX";
    const int file = mkstemp(output);
    ASSERT_GE(file, 0);
    std::fflush(stderr);
    const int savedStderr = dup(2);
    dup2(file, 2);
    const int answer = MessageBoxA(nullptr, "No display here.", "Start FullScreen?",
                                   MB_YESNO | MB_ICONQUESTION);
    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    close(file);
    std::ifstream in(output);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(output);

    EXPECT_EQ(answer, IDYES);
    // The box's words alone: nothing of a box that was tried and failed.
    EXPECT_EQ(written, "Start FullScreen?: No display here.\n");
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "zenity was run";
    unlink(marker.c_str());
    unlink(zenity.c_str());
    rmdir(folder);
}

}  // namespace
