// The program's start-up code on Linux: what the Windows start-up code does
// before it calls WinMain. WinMain gets the arguments after the program's
// name as one Windows command line, and the window is shown normally
// whatever a caller asks.
#include <string>

#include "platform/sdl/command_line.h"
#include "platform/win32.h"

namespace {

// Its address stands for the module, as the image base does on Windows.
char moduleAnchor;

// Quoted so that Windows' rules split it back into the same arguments:
// backslashes count only before a quote, and are doubled there.
void appendQuoted(std::string& line, const char* arg) {
    if (!line.empty()) line += ' ';
    line += '"';
    std::size_t slashes = 0;
    for (const char* p = arg; *p != '\0'; ++p) {
        if (*p == '\\') {
            ++slashes;
            continue;
        }
        line.append(*p == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        line += *p;
    }
    line.append(2 * slashes, '\\');
    line += '"';
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = sdl_driver::answerCommandLine(argc, argv); status >= 0) return status;
    std::string commandLine;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) appendQuoted(commandLine, argv[i]);
    return WinMain(reinterpret_cast<HINSTANCE>(&moduleAnchor), nullptr, &commandLine[0],
                   SW_SHOWNORMAL);
}
