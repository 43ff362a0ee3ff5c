// The browser layer's own cases, run in the page with the contract suite:
// what the layer makes on the page for a window, which the Win32 contract
// cannot see (the contract knows only client areas and messages).
#include <emscripten.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/gl.h"
#include "platform/win32.h"

namespace {

// The frame the layer made last: its place on the stage, its canvas's place
// inside it, its outer size, its drawing buffer's size, and whether it has a
// caption bar with the title and a close button.
EM_JS(int, newestFrameField, (int field), {
    const frames = document.querySelectorAll('.orvanth-frame');
    const frame = frames[frames.length - 1];
    if (!frame) return -1;
    const canvas = frame.querySelector('canvas.orvanth-window');
    const caption = frame.querySelector('.orvanth-caption');
    switch (field) {
        case 0: return parseInt(canvas.style.left, 10);
        case 1: return parseInt(canvas.style.top, 10);
        case 2: return parseInt(frame.style.width, 10);
        case 3: return parseInt(frame.style.height, 10);
        case 4: return caption ? 1 : 0;
        case 5: return caption && caption.querySelector('.orvanth-close') &&
                       caption.textContent.startsWith('Framed') ? 1 : 0;
        case 6: return canvas.width;
        case 7: return canvas.height;
        case 8: return parseInt(frame.style.left, 10);
        case 9: return parseInt(frame.style.top, 10);
        case 10: return caption ? parseInt(caption.style.height, 10) : 0;
        default: return -1;
    }
});

constexpr char kClass[] = "LayerCases";

// The class every case makes its windows of; each case unregisters it.
bool registerLayerClass() {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    return RegisterClassExA(&wc) != 0;
}

struct FrameCase {
    const char* name;
    DWORD style;
    bool caption;
    int side;  // the frame's width on the left, right and bottom
    int top;   // above the client area: the frame and the caption
};

// 300 x 200 outer, as asked; the frame's sizes are Windows' own.
const FrameCase kFrames[] = {
    {"overlapped", WS_OVERLAPPEDWINDOW, true, 8, 31},
    {"caption", WS_POPUP | WS_CAPTION, true, 3, 26},
    {"dialog frame", WS_POPUP | WS_DLGFRAME, false, 3, 3},
    {"border", WS_POPUP | WS_BORDER, false, 1, 1},
    {"bare popup", WS_POPUP, false, 0, 0},
};

TEST(BrowserLayer, EachStyleGetsItsFrameAndOnlyACaptionStyleACaption) {
    ASSERT_TRUE(registerLayerClass());
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateWindowExA(0, kClass, "Framed", c.style, 40, 30, 300, 200, nullptr, nullptr,
                                    nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        EXPECT_EQ(newestFrameField(6), 300 - 2 * c.side);
        EXPECT_EQ(newestFrameField(7), 200 - c.top - c.side);
        EXPECT_EQ(newestFrameField(0), c.side);
        EXPECT_EQ(newestFrameField(1), c.top);
        EXPECT_EQ(newestFrameField(2), 300);
        EXPECT_EQ(newestFrameField(3), 200);
        EXPECT_EQ(newestFrameField(8), 40);
        EXPECT_EQ(newestFrameField(9), 30);
        EXPECT_EQ(newestFrameField(4), c.caption ? 1 : 0);
        EXPECT_EQ(newestFrameField(10), c.caption ? c.top : 0);
        EXPECT_EQ(newestFrameField(5), c.caption ? 1 : 0);
        DestroyWindow(hwnd);
    }
    UnregisterClassA(kClass, nullptr);
}

struct GlWindow {
    HWND hwnd;
    HDC hdc;
};

GlWindow glWindow(int x) {
    GlWindow w{CreateWindowExA(0, kClass, "GL", WS_POPUP, x, 0, 64, 64, nullptr, nullptr, nullptr,
                               nullptr),
               nullptr};
    if (w.hwnd == nullptr) return w;
    ShowWindow(w.hwnd, SW_SHOW);
    w.hdc = GetDC(w.hwnd);
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    SetPixelFormat(w.hdc, ChoosePixelFormat(w.hdc, &request), &request);
    return w;
}

// A GL window of the layer's class with a context current on it, all of it
// let go at the end of the scope.
class CurrentGlContext {
public:
    CurrentGlContext() {
        registered = registerLayerClass();
        if (!registered) return;
        window = glWindow(0);
        if (window.hdc == nullptr) return;
        context = wglCreateContext(window.hdc);
        if (context != nullptr) current = wglMakeCurrent(window.hdc, context) != FALSE;
    }
    ~CurrentGlContext() {
        if (current) wglMakeCurrent(nullptr, nullptr);
        if (context != nullptr) wglDeleteContext(context);
        if (window.hdc != nullptr) ReleaseDC(window.hwnd, window.hdc);
        if (window.hwnd != nullptr) DestroyWindow(window.hwnd);
        if (registered) UnregisterClassA(kClass, nullptr);
    }
    CurrentGlContext(const CurrentGlContext&) = delete;
    CurrentGlContext& operator=(const CurrentGlContext&) = delete;
    bool ready() const { return current; }

private:
    bool registered = false;
    GlWindow window = {nullptr, nullptr};
    HGLRC context = nullptr;
    bool current = false;
};

// The current context's pixel as red and green (0 without a context).
unsigned colourAt(int x, int y) {
    GLubyte pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] << 8 | pixel[1];
}

// Neither making nor deleting another context changes which one is
// current: what is drawn next still goes to the one that was; and a device
// context made current without one leaves none current.
TEST(BrowserLayer, MakingAContextLeavesTheCurrentOneCurrent) {
    ASSERT_TRUE(registerLayerClass());
    const GlWindow first = glWindow(0);
    const GlWindow second = glWindow(100);
    ASSERT_NE(first.hdc, nullptr);
    ASSERT_NE(second.hdc, nullptr);
    HGLRC a = wglCreateContext(first.hdc);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(wglMakeCurrent(first.hdc, a));
    HGLRC b = wglCreateContext(second.hdc);
    ASSERT_NE(b, nullptr);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(colourAt(10, 10), 0xFF00u);
    ASSERT_TRUE(wglMakeCurrent(second.hdc, b));
    EXPECT_EQ(colourAt(10, 10), 0u) << "the clear went to the new context";
    ASSERT_TRUE(wglMakeCurrent(first.hdc, a));
    wglDeleteContext(b);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(colourAt(10, 10), 0x00FFu) << "deleting the other context left none current";
    // A device context with no GL context: none is current any more.
    ASSERT_TRUE(wglMakeCurrent(first.hdc, nullptr));
    EXPECT_EQ(colourAt(10, 10), 0u) << "a context stayed current";
    wglDeleteContext(a);
    for (const GlWindow& w : {first, second}) {
        ReleaseDC(w.hwnd, w.hdc);
        DestroyWindow(w.hwnd);
    }
    UnregisterClassA(kClass, nullptr);
}

// A key or a mouse move as the browser reports it, dispatched to the newest
// canvas: `code` names the key's place, `key` what the layout types there.
EM_JS(void, dispatchKey, (const char* code, const char* key, int alt, int ctrl), {
    const canvases = document.querySelectorAll('canvas.orvanth-window');
    const canvas = canvases[canvases.length - 1];
    for (const type of ['keydown', 'keyup']) {
        canvas.dispatchEvent(new KeyboardEvent(type, {
            code: UTF8ToString(code), key: UTF8ToString(key), altKey: !!alt, ctrlKey: !!ctrl,
            bubbles: true, cancelable: true}));
    }
});

EM_JS(void, dispatchMove, (int buttons, int shift, int ctrl), {
    const canvases = document.querySelectorAll('canvas.orvanth-window');
    const canvas = canvases[canvases.length - 1];
    const r = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new MouseEvent('mousemove', {
        clientX: r.left + 5, clientY: r.top + 5, buttons, shiftKey: !!shift, ctrlKey: !!ctrl,
        bubbles: true, cancelable: true}));
});

// The first message of `kind` (or the last, for moves) the window has
// received since the queue was last emptied; 0 without one.
MSG takeMessage(UINT first, UINT last, bool latest) {
    MSG found = {};
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message < first || msg.message > last) continue;
        if (latest || found.message == 0) found = msg;
    }
    return found;
}

struct KeyCase {
    const char* layout;
    const char* code;
    const char* key;
    int alt;
    int ctrl;
    UINT message;
    WPARAM virtualKey;
};

// Letters and digits by what the layout types, everything else by place;
// the keypad by what NumLock makes of it; AltGr (Alt with Control) is no
// system key.
const KeyCase kKeys[] = {
    {"German Z", "KeyY", "z", 0, 0, WM_KEYDOWN, 'Z'},
    {"German Y", "KeyZ", "y", 0, 0, WM_KEYDOWN, 'Y'},
    {"French A", "KeyQ", "a", 0, 0, WM_KEYDOWN, 'A'},
    {"French Q, capital", "KeyA", "Q", 0, 0, WM_KEYDOWN, 'Q'},
    {"German Z, capital", "KeyY", "Z", 0, 0, WM_KEYDOWN, 'Z'},
    {"French 1, typing &", "Digit1", "&", 0, 0, WM_KEYDOWN, '1'},
    {"a letter's key typing a digit", "KeyQ", "5", 0, 0, WM_KEYDOWN, '5'},
    {"Russian, by place", "KeyW", "\xd1\x86", 0, 0, WM_KEYDOWN, 'W'},
    {"keypad 9, NumLock on", "Numpad9", "9", 0, 0, WM_KEYDOWN, VK_NUMPAD9},
    {"keypad 9, NumLock off", "Numpad9", "PageUp", 0, 0, WM_KEYDOWN, VK_PRIOR},
    {"keypad 3, NumLock off", "Numpad3", "PageDown", 0, 0, WM_KEYDOWN, VK_NEXT},
    {"keypad 8, NumLock off", "Numpad8", "ArrowUp", 0, 0, WM_KEYDOWN, VK_UP},
    {"keypad 2, NumLock off", "Numpad2", "ArrowDown", 0, 0, WM_KEYDOWN, VK_DOWN},
    {"Alt+E", "KeyE", "e", 1, 0, WM_SYSKEYDOWN, 'E'},
    {"AltGr+E, the euro sign", "KeyE", "\xe2\x82\xac", 1, 1, WM_KEYDOWN, 'E'},
};

struct MoveCase {
    const char* name;
    int buttons;  // the DOM's: 1 left, 2 right, 4 middle
    int shift;
    int ctrl;
    WPARAM held;
};

const MoveCase kMoves[] = {
    {"left", 1, 0, 0, MK_LBUTTON},
    {"right", 2, 0, 0, MK_RBUTTON},
    {"middle", 4, 0, 0, MK_MBUTTON},
    {"shift", 0, 1, 0, MK_SHIFT},
    {"control", 0, 0, 1, MK_CONTROL},
    {"left and middle with both", 5, 1, 1, MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL},
};

TEST(BrowserLayer, KeysAndMoveButtonsAsTheBrowserReportsThem) {
    ASSERT_TRUE(registerLayerClass());
    HWND hwnd = CreateWindowExA(0, kClass, "Keys", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    takeMessage(0, 0, false);
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.layout);
        dispatchKey(c.code, c.key, c.alt, c.ctrl);
        const MSG down = takeMessage(WM_KEYDOWN, WM_SYSKEYDOWN, false);
        EXPECT_EQ(down.message, c.message);
        EXPECT_EQ(down.wParam, c.virtualKey);
    }
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        dispatchMove(c.buttons, c.shift, c.ctrl);
        const MSG move = takeMessage(WM_MOUSEMOVE, WM_MOUSEMOVE, true);
        EXPECT_EQ(move.message, static_cast<UINT>(WM_MOUSEMOVE));
        EXPECT_EQ(move.wParam, c.held);
    }
    DestroyWindow(hwnd);
    UnregisterClassA(kClass, nullptr);
}

// Backs the next box out as the browser's Escape does (the dialog's cancel
// event), noting first the sign it shows and the button that has the focus.
EM_JS(void, backOutOfNextBox, (), {
    Module.orvanthBoxSeen = "";
    const look = () => {
        const dialog = document.querySelector('dialog.orvanth-message-box[open]');
        if (!dialog) { setTimeout(look, 10); return; }
        const sign = dialog.querySelector('.orvanth-message-icon');
        Module.orvanthBoxSeen = (sign ? sign.className.split('orvanth-icon-')[1] : 'none') + ' ' +
            (document.activeElement.dataset.answer || '?');
        dialog.dispatchEvent(new Event('cancel', {cancelable: true}));
    };
    setTimeout(look, 0);
});

EM_JS(void, boxSeen, (char* out, int size), { stringToUTF8(Module.orvanthBoxSeen, out, size); });

constexpr UINT kYesNoCancel = 0x00000003;

struct BoxCase {
    UINT type;
    int escapeAnswer;
    const char* seen;  // the sign, and the answer of the focused button
};

// Escape is Cancel where there is one, No in a Yes/No box, OK in an OK box.
const BoxCase kBoxes[] = {
    {MB_YESNO | MB_ICONQUESTION, IDNO, "question 6"},
    {MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDCANCEL, "warning 2"},
    {MB_OK | MB_ICONHAND, IDOK, "error 1"},
    {kYesNoCancel | MB_ICONASTERISK | MB_DEFBUTTON2, IDCANCEL, "information 7"},
    {MB_YESNO, IDNO, "none 6"},
};

TEST(BrowserLayer, EscapeBacksOutOfEachBoxAndItsSignIsShown) {
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.seen);
        backOutOfNextBox();
        EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", c.type), c.escapeAnswer);
        char seen[64];
        boxSeen(seen, sizeof seen);
        EXPECT_STREQ(seen, c.seen);
    }
}

// The page hidden or shown again as the browser tells it; -1 gives the
// browser its own word back.
EM_JS(void, pageHidden, (int hidden), {
    if (hidden < 0) {
        delete document.hidden;
        delete document.visibilityState;
        return;
    }
    Object.defineProperty(document, 'hidden', {value: !!hidden, configurable: true});
    Object.defineProperty(document, 'visibilityState',
                          {value: hidden ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
});

// A hidden page minimises its shown windows, once; shown again, they are
// restored with their client size. A window never shown is told nothing.
TEST(BrowserLayer, AHiddenPageMinimisesAndAShownOneRestores) {
    ASSERT_TRUE(registerLayerClass());
    HWND hwnd = CreateWindowExA(0, kClass, "Hidden", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    HWND unshown = CreateWindowExA(0, kClass, "Never Shown", WS_POPUP, 80, 0, 32, 32, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(unshown, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    takeMessage(0, 0, false);
    const int steps[] = {1, 1, 0};
    const WPARAM kinds[] = {SIZE_MINIMIZED, 0, SIZE_RESTORED};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        pageHidden(steps[i]);
        MSG told;
        EXPECT_FALSE(PeekMessageA(&told, unshown, WM_SIZE, WM_SIZE, PM_REMOVE))
            << "the window never shown was told a size " << told.wParam;
        const MSG size = takeMessage(WM_SIZE, WM_SIZE, false);
        if (i == 1) {
            EXPECT_EQ(size.message, 0u) << "minimised again";
            continue;
        }
        EXPECT_EQ(size.message, static_cast<UINT>(WM_SIZE));
        EXPECT_EQ(size.wParam, kinds[i]);
        // Minimised, the client area is told as 0 x 0, as Windows tells it.
        EXPECT_EQ(size.lParam, i == 0 ? 0 : static_cast<LPARAM>(48 << 16 | 64));
    }
    pageHidden(-1);
    DestroyWindow(unshown);
    DestroyWindow(hwnd);
    UnregisterClassA(kClass, nullptr);
}

// A key pressed by the page's user: the browser grants fullscreen only just
// after one.
EM_ASYNC_JS(void, userPressesAKey, (), { await Module.orvanthAgent('key shift'); });

// A mode asked for with some of its fields: the rest are the desktop's
// 1024 x 768; a popup made in it gets a drawing buffer of the mode's size.
TEST(BrowserLayer, AModeWithoutSomeFieldsTakesTheDesktopsForThem) {
    const struct {
        DWORD fields;
        DWORD width;
        DWORD height;
        int shownWidth;
        int shownHeight;
    } modes[] = {
        {DM_PELSWIDTH | DM_BITSPERPEL, 800, 0, 800, 768},
        {DM_PELSHEIGHT | DM_BITSPERPEL, 0, 600, 1024, 600},
    };
    ASSERT_TRUE(registerLayerClass());
    for (const auto& m : modes) {
        SCOPED_TRACE(m.shownWidth);
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        mode.dmFields = m.fields;
        mode.dmPelsWidth = m.width;
        mode.dmPelsHeight = m.height;
        mode.dmBitsPerPel = 32;
        userPressesAKey();
        ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
        HWND hwnd = CreateWindowExA(0, kClass, "Mode", WS_POPUP, 0, 0, m.shownWidth, m.shownHeight,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(newestFrameField(6), m.shownWidth);
        EXPECT_EQ(newestFrameField(7), m.shownHeight);
        DestroyWindow(hwnd);
        ChangeDisplaySettingsA(nullptr, 0);
    }
    UnregisterClassA(kClass, nullptr);
}

// Each depth the layer offers is a mode: the switch succeeds and a popup
// made in it gets the mode's drawing buffer; any other depth is no mode.
TEST(BrowserLayer, EachDepthOfferedIsAModeAndNoOtherIs) {
    const struct {
        DWORD bitsPerPixel;
        LONG result;
    } depths[] = {
        {16, DISP_CHANGE_SUCCESSFUL}, {24, DISP_CHANGE_SUCCESSFUL}, {32, DISP_CHANGE_SUCCESSFUL},
        {8, DISP_CHANGE_BADMODE},     {15, DISP_CHANGE_BADMODE},    {64, DISP_CHANGE_BADMODE},
    };
    ASSERT_TRUE(registerLayerClass());
    for (const auto& d : depths) {
        SCOPED_TRACE(d.bitsPerPixel);
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
        mode.dmPelsWidth = 640;
        mode.dmPelsHeight = 480;
        mode.dmBitsPerPel = d.bitsPerPixel;
        userPressesAKey();
        ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), d.result);
        if (d.result != DISP_CHANGE_SUCCESSFUL) continue;
        HWND hwnd = CreateWindowExA(0, kClass, "Mode", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                    nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(newestFrameField(6), 640);
        EXPECT_EQ(newestFrameField(7), 480);
        DestroyWindow(hwnd);
        ChangeDisplaySettingsA(nullptr, 0);
    }
    UnregisterClassA(kClass, nullptr);
}

// The mode dropped while the popup made in it lives: the popup is placed as
// a window again, where and as large as it was made, not over the stage.
TEST(BrowserLayer, DroppingTheModePlacesItsPopupAsAWindow) {
    ASSERT_TRUE(registerLayerClass());
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    userPressesAKey();
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    HWND hwnd = CreateWindowExA(0, kClass, "Mode", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(newestFrameField(8), 0);
    EXPECT_EQ(newestFrameField(9), 0);
    EXPECT_EQ(newestFrameField(2), 640);
    EXPECT_EQ(newestFrameField(3), 480);
    DestroyWindow(hwnd);
    UnregisterClassA(kClass, nullptr);
}

// A button pressed and released over the newest canvas as the browser
// reports it (`button` the DOM's: 0 left, 1 middle, 2 right).
EM_JS(void, dispatchClick, (int button), {
    const canvases = document.querySelectorAll('canvas.orvanth-window');
    const canvas = canvases[canvases.length - 1];
    const r = canvas.getBoundingClientRect();
    const held = [1, 4, 2][button];
    for (const type of ['mousedown', 'mouseup']) {
        canvas.dispatchEvent(new MouseEvent(type, {
            clientX: r.left + 5, clientY: r.top + 5, button: button,
            buttons: type == 'mousedown' ? held : 0, bubbles: true, cancelable: true}));
    }
});

// Whether the browser was kept from opening its menu over the newest canvas.
EM_JS(int, contextMenuRefused, (), {
    const canvases = document.querySelectorAll('canvas.orvanth-window');
    const canvas = canvases[canvases.length - 1];
    const r = canvas.getBoundingClientRect();
    const event = new MouseEvent('contextmenu', {
        clientX: r.left + 5, clientY: r.top + 5, button: 2, bubbles: true, cancelable: true});
    canvas.dispatchEvent(event);
    return event.defaultPrevented ? 1 : 0;
});

TEST(BrowserLayer, EachButtonIsItsOwnAndTheMenuStaysShut) {
    const struct {
        const char* name;
        int button;
        UINT down;
        UINT up;
    } kButtons[] = {
        {"left", 0, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {"middle", 1, WM_MBUTTONDOWN, WM_MBUTTONUP},
        {"right", 2, WM_RBUTTONDOWN, WM_RBUTTONUP},
    };
    ASSERT_TRUE(registerLayerClass());
    HWND hwnd = CreateWindowExA(0, kClass, "Buttons", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    takeMessage(0, 0, false);
    for (const auto& c : kButtons) {
        SCOPED_TRACE(c.name);
        dispatchClick(c.button);
        std::vector<UINT> got;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONUP) {
                got.push_back(msg.message);
            }
        }
        EXPECT_EQ(got, (std::vector<UINT>{c.down, c.up}));
    }
    EXPECT_EQ(contextMenuRefused(), 1);
    DestroyWindow(hwnd);
    UnregisterClassA(kClass, nullptr);
}

// Whether the browser was kept from taking a key's own action (its keydown's
// default prevented) while the newest canvas has the focus.
EM_JS(int, keyRefusedToBrowser, (const char* code, const char* key), {
    const canvases = document.querySelectorAll('canvas.orvanth-window');
    const canvas = canvases[canvases.length - 1];
    const down = new KeyboardEvent('keydown', {
        code: UTF8ToString(code), key: UTF8ToString(key), bubbles: true, cancelable: true});
    canvas.dispatchEvent(down);
    canvas.dispatchEvent(new KeyboardEvent('keyup', {
        code: UTF8ToString(code), key: UTF8ToString(key), bubbles: true, cancelable: true}));
    return down.defaultPrevented ? 1 : 0;
});

// The keys the program reads, F10 and Space are kept from the browser;
// F11 (fullscreen) and F12 (the developer tools) stay the browser's.
TEST(BrowserLayer, OnlyTheBrowsersOwnFunctionKeysReachIt) {
    const struct {
        const char* code;
        const char* key;
        int refused;
    } kKeysToBrowser[] = {
        {"KeyA", "a", 1}, {"F1", "F1", 1},   {"F10", "F10", 1},
        {"Space", " ", 1}, {"F11", "F11", 0}, {"F12", "F12", 0},
    };
    ASSERT_TRUE(registerLayerClass());
    HWND hwnd = CreateWindowExA(0, kClass, "Keys", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    for (const auto& c : kKeysToBrowser) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(keyRefusedToBrowser(c.code, c.key), c.refused);
    }
    takeMessage(0, 0, false);
    DestroyWindow(hwnd);
    UnregisterClassA(kClass, nullptr);
}

// Each face keeps the mode it was given, as the query answers it (front,
// back), whichever face is set after the other.
TEST(BrowserLayer, EachFaceKeepsItsPolygonMode) {
    const struct {
        const char* name;
        GLenum face;
        GLenum mode;
        GLint front;
        GLint back;
    } steps[] = {
        {"front in lines", GL_FRONT, GL_LINE, GL_LINE, GL_FILL},
        {"back in lines", GL_BACK, GL_LINE, GL_LINE, GL_LINE},
        {"front filled", GL_FRONT, GL_FILL, GL_FILL, GL_LINE},
        {"back filled", GL_BACK, GL_FILL, GL_FILL, GL_FILL},
        {"both in lines", GL_FRONT_AND_BACK, GL_LINE, GL_LINE, GL_LINE},
        {"both filled", GL_FRONT_AND_BACK, GL_FILL, GL_FILL, GL_FILL},
    };
    const CurrentGlContext gl;
    ASSERT_TRUE(gl.ready());
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_FILL);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        glPolygonMode(s.face, s.mode);
        modes[0] = modes[1] = 0;
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], s.front);
        EXPECT_EQ(modes[1], s.back);
    }
}

// A point size GL refuses (none, or less) is an error and leaves the size.
TEST(BrowserLayer, PointSizeRefusesWhatGLRefuses) {
    const struct {
        GLfloat asked;
        GLenum error;
        GLfloat kept;
    } cases[] = {{3.0f, GL_NO_ERROR, 3.0f}, {0.0f, GL_INVALID_VALUE, 3.0f},
                 {-1.0f, GL_INVALID_VALUE, 3.0f}, {0.5f, GL_NO_ERROR, 0.5f}};
    const CurrentGlContext gl;
    ASSERT_TRUE(gl.ready());
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        glPointSize(c.asked);
        EXPECT_EQ(glGetError(), c.error);
        GLfloat size = -1.0f;
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_EQ(size, c.kept);
    }
}

// The attribute stack holds GL's least depth, 16 frames; a push past it and a
// pop of an empty stack are refused with their errors and change nothing.
TEST(BrowserLayer, AttributeStackHoldsSixteenFramesAndRefusesMore) {
    constexpr GLuint kDepth = 16;
    const CurrentGlContext gl;
    ASSERT_TRUE(gl.ready());
    while (glGetError() != GL_NO_ERROR) {
    }
    const auto listBase = [] {
        GLint base = -1;
        glGetIntegerv(GL_LIST_BASE, &base);
        return base;
    };
    for (GLuint i = 0; i < kDepth; ++i) {
        glListBase(100 + i);
        glPushAttrib(GL_LIST_BIT);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "push " << i + 1;
    }
    glListBase(999);
    glPushAttrib(GL_LIST_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_OVERFLOW));
    for (GLuint i = kDepth; i > 0; --i) {
        glPopAttrib();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "pop " << kDepth - i + 1;
        EXPECT_EQ(listBase(), static_cast<GLint>(100 + i - 1));
    }
    glPopAttrib();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
    EXPECT_EQ(listBase(), 100);
}

// A quad filling the window faces the first light, which shines along the
// view: GL's lighting equation gives it the material's ambient times the
// model's ambient (0.2) plus its diffuse times the light's (1), no more.
// Each case sets the material its own way; what it leaves must be lit.
TEST(BrowserLayer, TheMaterialSetIsTheOneLit) {
    const struct {
        const char* name;
        void (*material)();
        float lit[3];
    } cases[] = {
        {"the default material", [] {}, {0.84f, 0.84f, 0.84f}},
        {"ambient and diffuse in one call",
         [] {
             const GLfloat c[4] = {0.25f, 0.5f, 0.0f, 1.0f};
             glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, c);
         },
         {0.3f, 0.6f, 0.0f}},
        // Choosing what the colour feeds takes the current colour there at
        // once, and the material keeps it after colour material is off.
        {"colour material turned to diffuse after the colour",
         [] {
             glColorMaterial(GL_FRONT, GL_AMBIENT);
             glColor3f(0.25f, 0.5f, 0.0f);
             glEnable(GL_COLOR_MATERIAL);
             glColorMaterial(GL_FRONT, GL_DIFFUSE);
             glDisable(GL_COLOR_MATERIAL);
             glColor3f(1.0f, 1.0f, 1.0f);
         },
         {0.3f, 0.6f, 0.0f}},
    };
    ASSERT_TRUE(registerLayerClass());
    const GlWindow w = glWindow(0);
    ASSERT_NE(w.hdc, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HGLRC context = wglCreateContext(w.hdc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(w.hdc, context));
        glViewport(0, 0, 64, 64);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        c.material();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glBegin(GL_QUADS);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        GLubyte pixel[4] = {};
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // A byte either side of the exact value: the GPU's own rounding.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(pixel[i], c.lit[i] * 255.0f, 1.0f) << "channel " << i;
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
    ReleaseDC(w.hwnd, w.hdc);
    DestroyWindow(w.hwnd);
    UnregisterClassA(kClass, nullptr);
}

// The projection query answers the stack's top, not its bottom, and a pop
// gives the pushed matrix back.
TEST(BrowserLayer, ProjectionQueryAnswersTheTopOfItsStack) {
    const CurrentGlContext gl;
    ASSERT_TRUE(gl.ready());
    const auto diagonal = [] {
        GLfloat m[16] = {};
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        return std::vector<float>{m[0], m[5], m[10], m[15]};
    };
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 2.0f);
    glPushMatrix();
    glScalef(1.0f, 3.0f, 4.0f);
    EXPECT_EQ(diagonal(), (std::vector<float>{2.0f, 6.0f, 8.0f, 1.0f}));
    glPopMatrix();
    EXPECT_EQ(diagonal(), (std::vector<float>{2.0f, 2.0f, 2.0f, 1.0f}));
}

}  // namespace
