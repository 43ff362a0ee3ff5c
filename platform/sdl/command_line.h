// What the Linux program answers before it starts: --help and --version, as
// a Debian user expects of any program, and a missing display, said in words
// instead of as the window's failure. main.cpp calls it before WinMain.
#pragma once

namespace sdl_driver {

// The program goes on to WinMain; every exit status is 0 or more.
constexpr int kStartProgram = -1;

// Exit statuses of the program, as its manual page lists them.
constexpr int kExitSuccess = 0;
// No display, no window with a GL context on it, or an answer that could not
// be written.
constexpr int kExitFailure = 1;

// kStartProgram, or the exit status after --help or --version has been
// answered on standard output, or after a missing display has been reported
// on standard error. Other arguments are left to WinMain, which reads the
// run options (--start, --record, --replay) and ignores the rest, so that a
// launcher's own (a file or a URL) starts the program as before.
int answerCommandLine(int argc, char** argv);

}  // namespace sdl_driver
