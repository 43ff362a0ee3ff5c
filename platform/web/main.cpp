// The program's start-up code in the browser: what the Windows start-up code
// does before it calls WinMain, and, after it returns, the page told the
// exit code (the page then says the program has ended and how to start it
// again).
#include <emscripten.h>

#include "platform/win32.h"

namespace {

char moduleAnchor;
char emptyCommandLine[1] = {'\0'};

EM_JS(void, tellPageEnded, (int exitCode), {
    if (Module.onProgramEnded) Module.onProgramEnded(exitCode);
});

}  // namespace

int main() {
    const int exitCode = WinMain(reinterpret_cast<HINSTANCE>(&moduleAnchor), nullptr,
                                 emptyCommandLine, SW_SHOWNORMAL);
    tellPageEnded(exitCode);
    return exitCode;
}
