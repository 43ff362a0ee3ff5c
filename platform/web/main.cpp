// The program's start-up code in the browser: what the Windows start-up code
// does before it calls WinMain, and, after it returns, the page told the
// exit code (the page then says the program has ended and how to start it
// again). The command line is the page's (its start text, the run it
// records or replays); a start text WinMain refuses is the page's to say,
// and the page may then hand it another line.
#include <emscripten.h>

#include <string>

#include "platform/win32.h"

namespace {

char moduleAnchor;

EM_JS(void, tellPageEnded, (int exitCode), {
    if (Module.onProgramEnded) Module.onProgramEnded(exitCode);
});

// The page's command line after WinMain ended with `lastExit` (-1 before the
// first): its length with the 0, kept for copyPageLine; -1 when there is none.
EM_ASYNC_JS(int, askPageLine, (int lastExit), {
    const line = Module.orvanthCommandLine ? await Module.orvanthCommandLine(lastExit)
                                           : (lastExit < 0 ? "" : null);
    Module.orvanthLine = line;
    return line === null ? -1 : lengthBytesUTF8(line) + 1;
});
EM_JS(void, copyPageLine, (char* buffer, int size), {
    stringToUTF8(Module.orvanthLine, buffer, size);
});

}  // namespace

// The program's start state as its `--start` text, for the page's "Copy
// link"; the shell keeps the start state, so the driver only passes it on.
extern "C" const char* orvanthStartText();
extern "C" EMSCRIPTEN_KEEPALIVE const char* orvanth_start_text() { return orvanthStartText(); }

int main() {
    int exitCode = -1;
    for (int size; (size = askPageLine(exitCode)) > 0;) {
        std::string line(static_cast<std::size_t>(size), '\0');
        copyPageLine(&line[0], size);
        exitCode = WinMain(reinterpret_cast<HINSTANCE>(&moduleAnchor), nullptr, &line[0],
                           SW_SHOWNORMAL);
    }
    tellPageEnded(exitCode);
    return exitCode;
}
