// --help, --version and the display the program needs, checked before
// anything of SDL starts.
//
// [X] --help and --version anywhere before "--"; the first one decides
// [X] no display: neither DISPLAY nor WAYLAND_DISPLAY names one (a Wayland
//     desktop without XWayland is a display)
// [ ] short options (-h, -V): ignored like every other argument
// [ ] a named display that does not answer: the window's opening reports it
#include "platform/sdl/command_line.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef ORVANTH_VERSION
#error "ORVANTH_VERSION must name the program's version"
#endif

namespace {

// The key list is the manual page's and the README's, in the width of a
// terminal.
const char kUsage[] =
    "Usage: %s [--help | --version]\n"
    "       %s [--start STATE] [--record FILE]\n"
    "       %s --replay FILE\n"
    "An interactive, real-time 3D demonstration of one ball that flies under\n"
    "gravity and bounces on a floor grid. At start it asks whether to run\n"
    "fullscreen (1024 x 768) or in a window.\n"
    "\n"
    "Keys:\n"
    "  Escape               quit\n"
    "  F1                   switch between fullscreen and window\n"
    "  G                    start / pause the simulation\n"
    "  R                    enter / leave the ball editor (pauses the simulation)\n"
    "  A                    in the editor: switch between start position and velocity\n"
    "  Arrow keys           in the editor: move the edited vector in x and y\n"
    "  Page Up / Page Down  in the editor: raise / lower the edited vector\n"
    "  Numpad + / -         in the editor, on the position: grow / shrink the radius\n"
    "  Numpad * / /         in the editor: next / previous material\n"
    "  F3                   wireframe on / off\n"
    "  F5 / F6              halve / double the slow-motion factor (1 to 16)\n"
    "\n"
    "Mouse:\n"
    "  left button, drag    turn the scene\n"
    "  right button         turn the scene back to its start orientation\n"
    "\n"
    "Options:\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "  --start STATE        start from STATE, fields joined by &, any of:\n"
    "                       position=X,Y,Z velocity=X,Y,Z radius=R (0.01 to 2)\n"
    "                       material=NAME (Gummi Alu Blei Platin Kork Holz)\n"
    "                       slow=F (1 2 4 8 16); Z at least the radius\n"
    "  --record FILE        write the run into FILE as it goes\n"
    "  --replay FILE        play the run in FILE again and say whether it came\n"
    "                       to the recorded state; Escape ends it early\n"
    "\n"
    "Exit status:\n"
    "  0    ended with Escape or the window's close button; --help, --version\n"
    "  1    no display, the window with its OpenGL context could not be opened,\n"
    "       or this answer could not be written\n"
    "  2    an option's value refused, or a run file that cannot be used\n"
    "  3    a replay that came to another state than the recorded one\n"
    "  255  the window class could not be registered\n";

bool names(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// An answer that could not be written (a full disk, a closed pipe) is no
// success.
int finish(std::FILE* stream) {
    return std::fflush(stream) == 0 && !std::ferror(stream) ? sdl_driver::kExitSuccess
                                                            : sdl_driver::kExitFailure;
}

}  // namespace

int sdl_driver::answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(kUsage, program_invocation_short_name, program_invocation_short_name,
                        program_invocation_short_name);
            return finish(stdout);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program_invocation_short_name, ORVANTH_VERSION);
            return finish(stdout);
        }
    }
    // Without a display SDL would name only the libraries it tried; the user
    // needs to hear what is missing.
    if (!names("DISPLAY") && !names("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "%s: no display to open a window on: set DISPLAY (X11) or WAYLAND_DISPLAY "
                     "(Wayland), or start it from a desktop session\n",
                     program_invocation_short_name);
        return kExitFailure;
    }
    return kStartProgram;
}
