// bench_startup: how long the program takes to start on the real layer,
// against a bare SDL window with a GL context.
//
// Run it on a display (xvfb-run -s "-screen 0 1024x768x24" build/bench/bench_startup).
// Every figure is the median of fresh processes, timed from the moment the
// process is spawned:
//   - bare: SDL, a window with a GL context, its first swap
//     (bench_startup_bare, which links SDL and GL only);
//   - window: the layer's window path the program takes after its question
//     (class, window, pixel format, context, show, first swap), no box;
//   - box: the start-up question, until GTK's box is on the screen; then,
//     from the answer (n, typed with XTest 300 ms after the box is mapped, as
//     a quick reader would) to the first swap of the window.
// The start of the program is the box plus the window after the answer: the
// user waits for the one and then for the other. It is set against the bare
// window, and the goal is at most 1.5 times that.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl.h"
#include "platform/win32.h"

extern char** environ;

namespace {

constexpr int kRounds = 15;
// How long the user takes to read the question and press n.
constexpr int kReadingMs = 300;

double nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Children tell their milestones on standard output, as "NAME MILLISECONDS"
// on the monotonic clock, which all processes share.
void mark(const char* name) {
    std::printf("%s %.3f\n", name, nowMs());
    std::fflush(stdout);
}

LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The program's windowed opening, cut to what it asks of the layer.
int openWindowAndSwap() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = plainProc;
    windowClass.lpszClassName = "OpenGL";
    if (RegisterClassExA(&windowClass) == 0) return 1;
    RECT rect = {0, 0, 1024, 768};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, "OpenGL", "Orvanth",
                                WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                nullptr, nullptr);
    if (hwnd == nullptr) return 1;
    HDC dc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 16;
    const int chosen = ChoosePixelFormat(dc, &format);
    if (chosen == 0 || !SetPixelFormat(dc, chosen, &format)) return 1;
    HGLRC context = wglCreateContext(dc);
    if (context == nullptr || !wglMakeCurrent(dc, context)) return 1;
    ShowWindow(hwnd, SW_SHOW);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    glFinish();
    mark("swap");
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
    return 0;
}

struct Run {
    double spawned = 0;
    double boxMapped = 0;
    std::vector<std::pair<std::string, double>> marks;
    double at(const std::string& name) const {
        for (const auto& m : marks) {
            if (m.first == name) return m.second;
        }
        return -1;
    }
};

// Answers the first window that maps on the root with n, through XTest, and
// notes when it mapped.
class BoxAnswerer {
public:
    explicit BoxAnswerer(Display* display) : display_(display) {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, True);
    }
    // Returns when the box has mapped (and been answered) or the child ended.
    double answerWhenMapped(pid_t child) {
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != MapNotify) continue;
                const double mapped = nowMs();
                // A quick reader answers a moment after the box shows.
                usleep(kReadingMs * 1000);
                // Keys typed before the box listens are lost: type until it goes.
                const Window box = event.xmap.window;
                for (int i = 0; i < 200 && windowViewable(box); ++i) {
                    XSetInputFocus(display_, box, RevertToParent, CurrentTime);
                    const KeyCode n = XKeysymToKeycode(display_, XK_n);
                    XTestFakeKeyEvent(display_, n, True, 0);
                    XTestFakeKeyEvent(display_, n, False, 0);
                    XSync(display_, False);
                    usleep(5000);
                }
                return mapped;
            }
            if (waitpid(child, nullptr, WNOHANG) == child) return -1;
            pollfd connection = {ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, 10);
        }
    }

private:
    bool windowViewable(Window window) {
        XWindowAttributes attributes;
        XSync(display_, False);
        return XGetWindowAttributes(display_, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    Display* display_;
};

int silentErrors(Display*, XErrorEvent*) { return 0; }

Run runChild(const std::string& program, const char* mode, Display* display) {
    Run run;
    char path[] = "/tmp/orvanth-startup-XXXXXX";
    const int file = mkstemp(path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, file, 1);
    std::string modeText = mode != nullptr ? mode : "";
    std::string programText = program;
    char* argv[] = {&programText[0], mode != nullptr ? &modeText[0] : nullptr, nullptr};
    BoxAnswerer* answerer = nullptr;
    if (mode != nullptr && std::strcmp(mode, "box") == 0) answerer = new BoxAnswerer(display);
    pid_t pid = -1;
    run.spawned = nowMs();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "bench_startup: cannot run %s\n", program.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (answerer != nullptr) {
        run.boxMapped = answerer->answerWhenMapped(pid);
        delete answerer;
    }
    waitpid(pid, nullptr, 0);
    close(file);
    FILE* in = std::fopen(path, "r");
    char name[32];
    double at = 0;
    while (in != nullptr && std::fscanf(in, "%31s %lf", name, &at) == 2) run.marks.emplace_back(name, at);
    if (in != nullptr) std::fclose(in);
    unlink(path);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string besideSelf(const char* self, const char* name) {
    std::string path = self;
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "window") == 0) return openWindowAndSwap();
    if (argc > 1 && std::strcmp(argv[1], "box") == 0) {
        MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                    MB_YESNO | MB_ICONQUESTION);
        mark("answered");
        return openWindowAndSwap();
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench_startup: needs a display\n");
        return 1;
    }
    XSetErrorHandler(silentErrors);
    const std::string bare = besideSelf(argv[0], "bench_startup_bare");
    std::vector<double> bareMs, windowMs, boxMs, afterAnswerMs;
    for (int round = 0; round < kRounds; ++round) {
        const Run b = runChild(bare, nullptr, display);
        if (b.at("swap") > 0) bareMs.push_back(b.at("swap") - b.spawned);
        const Run w = runChild(argv[0], "window", display);
        if (w.at("swap") > 0) windowMs.push_back(w.at("swap") - w.spawned);
        const Run q = runChild(argv[0], "box", display);
        if (q.boxMapped > 0 && q.at("answered") > 0 && q.at("swap") > 0) {
            boxMs.push_back(q.boxMapped - q.spawned);
            afterAnswerMs.push_back(q.at("swap") - q.at("answered"));
        }
    }
    const double bareMedian = median(bareMs);
    const double windowMedian = median(windowMs);
    const double boxMedian = median(boxMs);
    const double afterMedian = median(afterAnswerMs);
    std::printf("start-up, median of %d fresh processes each:\n", kRounds);
    std::printf("  bare SDL window with a GL context, to its first swap: %8.1f ms\n", bareMedian);
    std::printf("  the layer's window path, no box, to its first swap:  %8.1f ms  (%.2f x bare)\n",
                windowMedian, windowMedian / bareMedian);
    std::printf("  the start-up question, until GTK's box is mapped:    %8.1f ms  (%.2f x bare)\n",
                boxMedian, boxMedian / bareMedian);
    std::printf("  from the answer to the window's first swap:          %8.1f ms  (%.2f x bare)\n",
                afterMedian, afterMedian / bareMedian);
    std::printf("  the start, box and window:                           %8.1f ms  (%.2f x bare; goal 1.50)\n",
                boxMedian + afterMedian, (boxMedian + afterMedian) / bareMedian);
    XCloseDisplay(display);
    return 0;
}
