// Device contexts, the pixel format, the WGL context table and GDI fonts.
//
// Every window is made with the one format the drivers offer: RGBA with at
// least 8 bits a colour, at least 16 depth bits, double-buffered. A driver
// fixes a window's format when it makes the window, so ChoosePixelFormat can
// only say whether a request fits that format, and SetPixelFormat records
// the choice.
#include "platform/core/core_state.h"

namespace {

using win32_core::DeviceContext;
using win32_core::FontRecord;
using win32_core::GlContextRecord;
using win32_core::WindowRecord;
using win32_core::arg;
using win32_core::driver;
using win32_core::observe;
using win32_core::state;

// The number of the one format there is. Windows numbers formats from 1, in
// whatever order the display lists them; a test may have it anything.
int offeredPixelFormat() {
    const int number = state().pixelFormatNumber;
    return number != 0 ? number : 1;
}

// A device context has no table of its own: it is part of its window's record, so a handle is
// resolved by scanning the window table, whose empty slots are null. Refusing a null handle first
// also lets currentGlWindow answer null when no context is current.
WindowRecord* ownerOfDc(HDC hdc) {
    if (hdc == nullptr) return nullptr;
    const auto handle = reinterpret_cast<std::uintptr_t>(hdc);
    for (WindowRecord* window : state().windows) {
        if (window != nullptr && window->dc.handle == handle) return window;
    }
    return nullptr;
}

// A free slot in the context table has handle 0, so 0 must be refused before the loop. Otherwise
// it would match the first free slot and pass for a live context.
GlContextRecord* contextFromHandle(HGLRC hglrc) {
    const auto handle = reinterpret_cast<std::uintptr_t>(hglrc);
    if (handle == 0) return nullptr;
    for (GlContextRecord& context : state().glContexts) {
        if (context.handle == handle) return &context;
    }
    return nullptr;
}

// As with contexts, 0 marks a free slot and must never match. dropSelection and SelectObject rely
// on 0 giving null, since a selectedFont of 0 means no font is selected.
FontRecord* fontFromHandle(std::uintptr_t handle) {
    if (handle == 0) return nullptr;
    for (FontRecord& font : state().fonts) {
        if (font.handle == handle) return &font;
    }
    return nullptr;
}

// Clears the core's record only. Callers first have the driver make nothing current, so that the
// record and the platform agree.
void forgetCurrent() {
    state().currentDc = 0;
    state().currentContext = 0;
}

}  // namespace

namespace win32_core {

// The window is looked up from the stored handle on each call, so one that has left the table
// gives null instead of a stale pointer.
WindowRecord* currentGlWindow() {
    return ownerOfDc(reinterpret_cast<HDC>(state().currentDc));
}

void* currentGlContext() {
    GlContextRecord* context = contextFromHandle(reinterpret_cast<HGLRC>(state().currentContext));
    return context != nullptr ? context->native : nullptr;
}

int glContextCount() {
    int count = 0;
    for (const GlContextRecord& context : state().glContexts) {
        if (context.handle != 0) ++count;
    }
    return count;
}

// Only the binding ends here. The context keeps its slot and handle, and can be made current on
// another window afterwards.
void releaseGlStateOf(WindowRecord* window) {
    // No context stays current on a window that goes.
    if (state().currentDc == window->dc.handle) {
        driver().makeGlCurrent(nullptr, nullptr);
        forgetCurrent();
    }
}

// Keeps each font's selections count in step with the device contexts that hold it, which
// DeleteObject depends on. A second call changes nothing, because selectedFont is already 0.
void dropSelection(DeviceContext& dc) {
    if (FontRecord* font = fontFromHandle(dc.selectedFont)) --font->selections;
    dc.selectedFont = 0;
}

}  // namespace win32_core

HDC GetDC(HWND hwnd) {
    if (observe("GetDC", {arg(hwnd)})) return nullptr;
    WindowRecord* window = win32_core::windowFromHandle(hwnd);
    if (window == nullptr) return nullptr;
    // Repeated calls return the same handle and only raise the counts: two calls leave uses at 2,
    // and two ReleaseDC calls bring it back to 0. The total over all windows moves in step.
    ++window->dc.uses;
    ++state().deviceContextsInUse;
    return reinterpret_cast<HDC>(window->dc.handle);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (observe("ReleaseDC", {arg(hwnd), arg(hdc)})) return 0;
    WindowRecord* window = ownerOfDc(hdc);
    // The context must belong to the very window named, so a valid hdc paired with another
    // window's handle is refused and no count changes.
    if (window == nullptr || win32_core::handleOf(window) != hwnd) return 0;
    // The window keeps its one device context; releasing it only ends this use.
    if (window->dc.uses > 0) {
        // An extra release still answers 1 but skips both decrements, so neither count can fall
        // below zero through it.
        --window->dc.uses;
        --state().deviceContextsInUse;
    }
    return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (observe("ChoosePixelFormat", {arg(hdc)}, {}, request)) return 0;
    if (ownerOfDc(hdc) == nullptr || request == nullptr) return 0;
    const DWORD needed = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    if ((request->dwFlags & needed) != needed) return 0;
    if (request->iPixelType != PFD_TYPE_RGBA) return 0;
    return offeredPixelFormat();
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* request) {
    if (observe("SetPixelFormat", {arg(hdc), format, arg(request)})) return FALSE;
    WindowRecord* window = ownerOfDc(hdc);
    if (window == nullptr || format != offeredPixelFormat()) return FALSE;
    // As on the real platform, a window's format is set once.
    if (window->dc.pixelFormat != 0 && window->dc.pixelFormat != format) return FALSE;
    window->dc.pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
    if (observe("SwapBuffers", {arg(hdc)})) return FALSE;
    WindowRecord* window = ownerOfDc(hdc);
    // The driver's swapBuffers expects the window's context to be current, so a swap on any other
    // window is refused before the driver is called.
    if (window == nullptr || state().currentDc != window->dc.handle) return FALSE;
    return driver().swapBuffers(window) ? TRUE : FALSE;
}

HGLRC wglCreateContext(HDC hdc) {
    if (observe("wglCreateContext", {arg(hdc)})) return nullptr;
    WindowRecord* window = ownerOfDc(hdc);
    if (window == nullptr || window->dc.pixelFormat == 0) return nullptr;
    // The slot is found before the driver makes anything, so a full table fails with no native
    // context left to free.
    GlContextRecord* slot = nullptr;
    for (GlContextRecord& context : state().glContexts) {
        if (context.handle == 0) {
            slot = &context;
            break;
        }
    }
    if (slot == nullptr) {
        win32_core::reportFailure("wglCreateContext", "too many GL contexts");
        return nullptr;
    }
    void* native = driver().createGlContext(window);
    if (native == nullptr) return nullptr;
    // The handle is written only once the native context exists. A failed creation therefore
    // leaves the slot at 0, free for the next call.
    slot->handle = win32_core::newHandle();
    slot->native = native;
    return reinterpret_cast<HGLRC>(slot->handle);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (observe("wglMakeCurrent", {arg(hdc), arg(hglrc)})) return FALSE;
    // A null context unbinds whatever hdc is, even one that names no window, and always succeeds.
    if (hglrc == nullptr) {
        driver().makeGlCurrent(nullptr, nullptr);
        forgetCurrent();
        return TRUE;
    }
    WindowRecord* window = ownerOfDc(hdc);
    GlContextRecord* context = contextFromHandle(hglrc);
    if (window == nullptr || context == nullptr || window->dc.pixelFormat == 0) return FALSE;
    if (!driver().makeGlCurrent(window, context->native)) return FALSE;
    // Recorded only after the driver has agreed, so a refused switch leaves the previous window
    // and context on record.
    state().currentDc = window->dc.handle;
    state().currentContext = context->handle;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    if (observe("wglDeleteContext", {arg(hglrc)})) return FALSE;
    GlContextRecord* context = contextFromHandle(hglrc);
    if (context == nullptr) return FALSE;
    // The driver may free only a context that is current nowhere, so the binding has to end before
    // deleteGlContext below.
    if (context->handle == state().currentContext) {
        driver().makeGlCurrent(nullptr, nullptr);
        forgetCurrent();
    }
    driver().deleteGlContext(context->native);
    *context = GlContextRecord{};
    return TRUE;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCSTR faceName) {
    if (observe("CreateFontA",
                {height, width, escapement, orientation, weight, static_cast<std::intptr_t>(italic),
                 static_cast<std::intptr_t>(underline), static_cast<std::intptr_t>(strikeOut),
                 static_cast<std::intptr_t>(charSet), static_cast<std::intptr_t>(outPrecision),
                 static_cast<std::intptr_t>(clipPrecision), static_cast<std::intptr_t>(quality),
                 static_cast<std::intptr_t>(pitchAndFamily)},
                {faceName})) {
        return nullptr;
    }
    FontRecord* slot = nullptr;
    for (FontRecord& font : state().fonts) {
        if (font.handle == 0) {
            slot = &font;
            break;
        }
    }
    if (slot == nullptr) {
        win32_core::reportFailure("CreateFontA", "too many fonts");
        return nullptr;
    }
    // Only these five values reach the driver; the other parameters go no further than observe.
    // Any nonzero italic counts as true.
    const win32_core::FontRequest request = {height, weight, italic != 0, outPrecision, faceName};
    void* native = driver().createFont(request);
    if (native == nullptr) return nullptr;
    slot->handle = win32_core::newHandle();
    slot->native = native;
    // Slots are reused, and a new font starts with no device context holding it.
    slot->selections = 0;
    return reinterpret_cast<HFONT>(slot->handle);
}

// Selecting null takes the font out of the context again, back to the state
// of a fresh one; that is what restoring the "previous" font of a context
// that had none amounts to. Objects that are not fonts are refused.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    if (observe("SelectObject", {arg(hdc), arg(object)})) return nullptr;
    WindowRecord* window = ownerOfDc(hdc);
    if (window == nullptr) return nullptr;
    const auto handle = reinterpret_cast<std::uintptr_t>(object);
    FontRecord* font = fontFromHandle(handle);
    // An unknown object is refused before anything changes, so the font already selected stays
    // selected.
    if (handle != 0 && font == nullptr) return nullptr;
    // Read before dropSelection, which sets the field to 0.
    const std::uintptr_t previous = window->dc.selectedFont;
    win32_core::dropSelection(window->dc);
    // Dropping first and counting afterwards keeps reselection exact: a font selected only here
    // goes from 1 to 0 and back to 1 when it is selected again.
    if (font != nullptr) ++font->selections;
    window->dc.selectedFont = handle;
    return reinterpret_cast<HGDIOBJ>(previous);
}

// As on Windows, a font still selected into a context is not deleted.
BOOL DeleteObject(HGDIOBJ object) {
    if (observe("DeleteObject", {arg(object)})) return FALSE;
    FontRecord* font = fontFromHandle(reinterpret_cast<std::uintptr_t>(object));
    // A null object names no font and fails here too. The program has to select another font, or
    // null, in each context holding this one before it can be deleted.
    if (font == nullptr || font->selections > 0) return FALSE;
    driver().deleteFont(font->native);
    *font = FontRecord{};
    return TRUE;
}

BOOL wglUseFontOutlinesA(HDC hdc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                         FLOAT extrusion, int format, LPGLYPHMETRICSFLOAT metrics) {
    if (observe("wglUseFontOutlinesA",
                {arg(hdc), static_cast<std::intptr_t>(first), static_cast<std::intptr_t>(count),
                 static_cast<std::intptr_t>(listBase), format})) {
        return FALSE;
    }
    if (format != WGL_FONT_POLYGONS && format != WGL_FONT_LINES) return FALSE;
    // Written as a negated comparison so that NaN is refused along with negative values: every
    // ordered comparison with NaN is false.
    if (!(deviation >= 0.0f) || !(extrusion >= 0.0f)) return FALSE;
    WindowRecord* window = ownerOfDc(hdc);
    FontRecord* font = window != nullptr ? fontFromHandle(window->dc.selectedFont) : nullptr;
    // A device context starts with no font selected.
    if (font == nullptr) return FALSE;
    const win32_core::GlyphOutlineRequest request = {first,     count,     listBase,
                                                     deviation, extrusion, format};
    // Metrics may be null, in which case the driver writes none; otherwise the caller's array
    // needs room for count entries.
    return driver().compileGlyphOutlines(font->native, request, metrics) ? TRUE : FALSE;
}
