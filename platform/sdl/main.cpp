// The program's start-up code on Linux: what the Windows start-up code does
// before it calls WinMain. WinMain reads no command line, so it gets an
// empty one, and the window is shown normally whatever a caller asks.
#include "platform/sdl/command_line.h"
#include "platform/win32.h"

namespace {

// Its address stands for the module, as the image base does on Windows.
char moduleAnchor;
char emptyCommandLine[1] = {'\0'};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = sdl_layer::answerCommandLine(argc, argv); status >= 0) return status;
    return WinMain(reinterpret_cast<HINSTANCE>(&moduleAnchor), nullptr, emptyCommandLine,
                   SW_SHOWNORMAL);
}
