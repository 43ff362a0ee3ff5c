// Reports what the platform itself says about the program's windows, for the
// tests that drive orvanth.exe under Wine from outside.
//
//   window_probe window            the "Orvanth" window of the class "OpenGL"
//   window_probe close_button      the screen point at the middle of that
//                                  window's close button
//   window_probe box CAPTION       a message box with that caption
//
// Prints one line of key=value pairs and exits 0, or exits 1 when no such
// window exists. It runs in the program's Wine prefix, so it sees the same
// desktop and can ask about another process's windows.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

struct BoxContents {
    char text[512];
    int icons;
    int buttons;
    char buttonNames[128];
};

// Appends as much of text as fits, always terminated.
void append(char* buffer, std::size_t size, const char* text) {
    std::size_t used = std::strlen(buffer);
    while (*text != '\0' && used + 1 < size) buffer[used++] = *text++;
    buffer[used] = '\0';
}

BOOL CALLBACK collectBoxChild(HWND child, LPARAM data) {
    BoxContents& box = *reinterpret_cast<BoxContents*>(data);
    char className[64] = {};
    GetClassNameA(child, className, sizeof className);
    const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    if (lstrcmpiA(className, "Static") == 0) {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            ++box.icons;
        } else if (text[0] != '\0' && box.text[0] == '\0') {
            lstrcpynA(box.text, text, sizeof box.text);
        }
    } else if (lstrcmpiA(className, "Button") == 0 && (style & WS_VISIBLE)) {
        ++box.buttons;
        if (box.buttonNames[0] != '\0') append(box.buttonNames, sizeof box.buttonNames, "|");
        append(box.buttonNames, sizeof box.buttonNames, text);
    }
    return TRUE;
}

// Line breaks and spaces would break the key=value line: written as \n and _.
void printEscaped(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            std::fputs("\\n", stdout);
        } else if (*c == '\r') {
            // Message boxes may keep CR LF; the LF alone stands for the break.
        } else if (*c == ' ') {
            std::fputc('_', stdout);
        } else {
            std::fputc(*c, stdout);
        }
    }
}

int probeWindow() {
    HWND hwnd = FindWindowA("OpenGL", "Orvanth");
    if (hwnd == nullptr) return 1;
    RECT outer = {};
    GetWindowRect(hwnd, &outer);
    RECT client = {};
    GetClientRect(hwnd, &client);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    std::printf(
        "hwnd=%p outer=%ld,%ld,%ld,%ld client=%ld,%ld,%ld,%ld style=0x%08lx exstyle=0x%08lx "
        "popup=%d caption=%d topmost=%d visible=%d iconic=%d foreground=%d mode=%lux%lux%lu\n",
        static_cast<void*>(hwnd), outer.left, outer.top, outer.right - outer.left,
        outer.bottom - outer.top, origin.x, origin.y, client.right, client.bottom,
        static_cast<unsigned long>(style), static_cast<unsigned long>(exStyle),
        (style & WS_POPUP) ? 1 : 0, ((style & WS_CAPTION) == WS_CAPTION) ? 1 : 0,
        (exStyle & WS_EX_TOPMOST) ? 1 : 0, IsWindowVisible(hwnd) ? 1 : 0,
        IsIconic(hwnd) ? 1 : 0, GetForegroundWindow() == hwnd ? 1 : 0, mode.dmPelsWidth,
        mode.dmPelsHeight, mode.dmBitsPerPel);
    return 0;
}

// The frame is drawn by the platform, not by X: the window itself says which
// point of its caption is the close button (WM_NCHITTEST), as the system asks
// it when the mouse is pressed there.
int probeCloseButton() {
    HWND hwnd = FindWindowA("OpenGL", "Orvanth");
    if (hwnd == nullptr) return 1;
    RECT outer = {};
    GetWindowRect(hwnd, &outer);
    POINT client = {0, 0};
    ClientToScreen(hwnd, &client);
    // Halfway between the window's top edge and its client area lies the caption.
    const LONG y = (outer.top + client.y) / 2;
    LONG first = -1, last = -1;
    for (LONG x = outer.right - 1; x >= outer.left; --x) {
        const LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTCLOSE) {
            if (last < 0) last = x;
            first = x;
        } else if (last >= 0) {
            break;
        }
    }
    if (last < 0) return 1;
    std::printf("x=%ld y=%ld\n", (first + last) / 2, y);
    return 0;
}

int probeBox(const char* caption) {
    // The dialog class that message boxes are made of.
    HWND box = FindWindowA("#32770", caption);
    if (box == nullptr) return 1;
    BoxContents contents = {};
    EnumChildWindows(box, collectBoxChild, reinterpret_cast<LPARAM>(&contents));
    RECT outer = {};
    GetWindowRect(box, &outer);
    std::printf("hwnd=%p outer=%ld,%ld,%ld,%ld icons=%d buttons=%d names=", static_cast<void*>(box),
                outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                contents.icons, contents.buttons);
    printEscaped(contents.buttonNames);
    std::fputs(" text=", stdout);
    printEscaped(contents.text);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "window") == 0) return probeWindow();
    if (argc == 2 && std::strcmp(argv[1], "close_button") == 0) return probeCloseButton();
    if (argc == 3 && std::strcmp(argv[1], "box") == 0) return probeBox(argv[2]);
    std::fputs("usage: window_probe window | close_button | box CAPTION\n", stderr);
    return 2;
}
