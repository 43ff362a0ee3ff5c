// SIGINT and SIGTERM, the ways a Linux desktop and a terminal ask a program
// to end, taken as the close from a window's title bar.
//
// [X] SIGINT and SIGTERM close the program's newest window as its title bar
//     would, through SDL's event queue, so that a WaitMessage in progress wakes
// [X] a signal ignored when the driver started stays ignored (a background
//     job starts with SIGINT ignored)
// [X] an open message box closes, answering as Escape would; a box asked for
//     afterwards answers so at once, and a window made afterwards is asked
//     to close as soon as it exists: the request stands until the program ends
// [X] the child process of SDL's X11 box ends with the box, and with the
//     program however the program ends; SDL's zenity attempt is not run
// [ ] SIGHUP, SIGQUIT and the others keep their default actions
//
// A signal handler may do next to nothing, so it only writes the signal's
// number into a pipe; a thread of the driver waits on the pipe and does the
// rest. It pushes an event of the driver's own into SDL's queue (SDL wakes a
// waiting SDL_WaitEvent for that), asks GTK to close its open box, or ends
// the child process in which SDL shows its own box. Everything it reads
// lives in SignalState, behind its mutex or atomic. The pump, on the
// program's thread, finds the window to close.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sdl/driver.h"

namespace {

using sdl_driver::SignalState;

constexpr int kSignals[] = {SIGINT, SIGTERM};

SignalState& signals() { return sdl_driver::state().signals; }

void onSignal(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The pipe does not block: a full pipe holds requests enough.
    [[maybe_unused]] const ssize_t written = write(signals().pipeWrite, &byte, 1);
    errno = savedErrno;
}

// Ends the child processes of the thread that shows SDL's box: SDL forks one
// to show it in, and that child is the thread's only one meanwhile.
void endBoxChildren(long thread) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/children", thread);
    FILE* list = std::fopen(path, "r");
    if (list == nullptr) return;
    long pid = 0;
    while (std::fscanf(list, "%ld", &pid) == 1) kill(static_cast<pid_t>(pid), SIGKILL);
    std::fclose(list);
}

void answerSignals() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = read(signals().pipeRead, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        SignalState& state = signals();
        const int taken = state.signalsTaken.fetch_add(1) + 1;
        if (state.closeEventType != static_cast<Uint32>(-1)) {
            SDL_Event event = {};
            event.type = state.closeEventType;
            event.user.code = taken;
            event.user.timestamp = SDL_GetTicks();
            SDL_PushEvent(&event);
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        switch (state.openBox.load()) {
            case SignalState::Box::kGtk: sdl_driver::closeGtkMessageBoxSoon(); break;
            case SignalState::Box::kSdl: endBoxChildren(state.boxThread.load()); break;
            case SignalState::Box::kNone: break;
        }
    }
}

// Runs in every child the process forks, before anything else there. The
// child is not the program: signals act on it as they would by default, and
// a box child dies with the program, whatever ends the program.
void inForkedChild() {
    SignalState& state = signals();
    for (int i = 0; i < 2; ++i) {
        if (state.handled[i]) signal(kSignals[i], SIG_DFL);
    }
    if (state.openBox.load() == SignalState::Box::kSdl) {
        if (state.signalsTaken.load() > 0) _exit(1);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != state.processId) _exit(1);
        // SDL 2.26 tries the zenity program before its own X11 box, and the
        // driver shows SDL's box only because GTK, which zenity is made of,
        // could not open the display: zenity is kept from being found, so
        // that SDL's own box comes up at once.
        setenv("PATH", "/nonexistent", 1);
    }
}

}  // namespace

namespace sdl_driver {

void installSignalHandlers() {
    SignalState& state = signals();
    if (state.installed) return;
    state.installed = true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        reportFailure("signals", "pipe2 failed: the program ends on SIGINT and SIGTERM at once");
        return;
    }
    state.pipeRead = ends[0];
    state.pipeWrite = ends[1];
    fcntl(state.pipeWrite, F_SETFL, O_NONBLOCK);
    state.processId = getpid();
    state.closeEventType = SDL_RegisterEvents(1);
    std::thread(answerSignals).detach();
    pthread_atfork(nullptr, nullptr, inForkedChild);

    for (int i = 0; i < 2; ++i) {
        struct sigaction previous = {};
        if (sigaction(kSignals[i], nullptr, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // Calls that a signal interrupts go on: the program learns of the
        // signal through its messages, not through failed calls.
        action.sa_flags = SA_RESTART;
        state.handled[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

int signalsTaken() { return signals().signalsTaken.load(); }

bool closeRequested() { return signalsTaken() > 0; }

void translateSignalEvent(const SDL_UserEvent& event) {
    // A window made after the signal was told of it when it was made.
    WindowRecord* window = win32_core::newestWindow();
    if (window == nullptr || window->native == nullptr ||
        nativeOf(window)->signalsBefore >= event.code) {
        return;
    }
    win32_core::closeInput(window);
}

bool beginBox(SignalState::Box kind) {
    SignalState& state = signals();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.boxThread.store(syscall(SYS_gettid));
        state.openBox.store(kind);
    }
    // A request that came before the box was up is answered here; one that
    // comes later finds the box open.
    if (state.signalsTaken.load() == 0) return true;
    endBox();
    return false;
}

void endBox() {
    std::lock_guard<std::mutex> lock(signals().mutex);
    signals().openBox.store(SignalState::Box::kNone);
}

}  // namespace sdl_driver
