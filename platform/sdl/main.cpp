// The program's start-up code on Linux: what the Windows start-up code does
// before it calls WinMain. The program reads no command line, so it gets an
// empty one, and the window is shown normally whatever a caller asks.
#include "platform/win32.h"

namespace {

// Its address stands for the module, as the image base does on Windows.
char moduleAnchor;
char emptyCommandLine[1] = {'\0'};

}  // namespace

int main() {
    return WinMain(reinterpret_cast<HINSTANCE>(&moduleAnchor), nullptr, emptyCommandLine,
                   SW_SHOWNORMAL);
}
