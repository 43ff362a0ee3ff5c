// Device contexts, the pixel format and the WGL calls over WebGL contexts.
//
// [X] GetDC/ReleaseDC: a window's one device context (CS_OWNDC)
// [X] ChoosePixelFormat: RGBA, double-buffered, OpenGL; any colour and depth
//     request is met by the one format below
// [X] wglCreateContext: a WebGL 1 context on the window's canvas with the
//     GL subset over it; wglMakeCurrent, wglDeleteContext
// [X] SwapBuffers shows the frame and gives the browser its turn until its
//     next display refresh (or 100 ms at most, for a page in the background)
// [X] no WebGL at all: wglCreateContext fails and says so in words
// [ ] colour-index, single-buffered or accumulation formats, stereo,
//     DescribePixelFormat, wglShareLists
//
// The one format: RGB with 8 bits a colour, no alpha (the canvas is opaque),
// a depth buffer of at least 16 bits, no stencil, no multisampling. A canvas
// can hold one WebGL context only, so a second context for a window fails.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/fixed_function.h"
#include "platform/web/layer.h"

namespace {

constexpr int kOnlyPixelFormat = 1;
constexpr int kMaxFrameWaitMs = 100;

using web_layer::GlContextRecord;
using web_layer::GlState;

GlState& gl() { return web_layer::state().gl; }

GlContextRecord* contextFromHandle(HGLRC hglrc) {
    if (hglrc == nullptr) return nullptr;
    for (GlContextRecord* record : gl().contexts) {
        if (record != nullptr && reinterpret_cast<HGLRC>(record) == hglrc) return record;
    }
    return nullptr;
}

void makeCurrent(GlContextRecord* record) {
    emscripten_webgl_make_context_current(record != nullptr ? record->webgl : 0);
}

void forgetCurrent() {
    makeCurrent(nullptr);
    gl().currentDc = nullptr;
    gl().current = nullptr;
}

// The program's own time of a frame, from the end of the previous swap to
// this one, goes to the page's frame figures (the benchmark reads them).
EM_ASYNC_JS(void, showFrame, (double busyMs, int maxWaitMs), {
    const stats = Module.orvanthFrames || (Module.orvanthFrames = {count: 0, busyMs: 0, first: 0});
    stats.count++;
    stats.busyMs += busyMs;
    if (stats.count === 1) {
        stats.first = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame(stats.first);
    }
    await new Promise((resolve) => {
        const timer = setTimeout(resolve, maxWaitMs);
        requestAnimationFrame(() => { clearTimeout(timer); resolve(); });
    });
});

EM_JS(int, canvasHasWebGl, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    return canvas && typeof WebGLRenderingContext !== 'undefined' ? 1 : 0;
});

}  // namespace

namespace web_layer {

void releaseGlStateOf(WindowRecord* window) {
    if (gl().currentDc == reinterpret_cast<HDC>(&window->dc)) forgetCurrent();
}

}  // namespace web_layer

HDC GetDC(HWND hwnd) {
    web_layer::WindowRecord* window = web_layer::windowFromHandle(hwnd);
    if (window == nullptr) return nullptr;
    return reinterpret_cast<HDC>(&window->dc);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    web_layer::DeviceContext* dc = web_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || web_layer::handleOf(dc->owner) != hwnd) return 0;
    return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (web_layer::deviceContextFromHandle(hdc) == nullptr || request == nullptr) return 0;
    const DWORD needed = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    if ((request->dwFlags & needed) != needed) return 0;
    if (request->iPixelType != PFD_TYPE_RGBA) return 0;
    return kOnlyPixelFormat;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
    web_layer::DeviceContext* dc = web_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || format != kOnlyPixelFormat) return FALSE;
    if (dc->pixelFormat != 0 && dc->pixelFormat != format) return FALSE;
    dc->pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
    web_layer::DeviceContext* dc = web_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || dc->pixelFormat == 0) return nullptr;
    std::size_t slot = web_layer::kMaxGlContexts;
    for (std::size_t i = 0; i < web_layer::kMaxGlContexts; ++i) {
        if (gl().contexts[i] == nullptr) {
            slot = i;
            break;
        }
    }
    if (slot == web_layer::kMaxGlContexts) {
        web_layer::reportFailure("wglCreateContext", "too many GL contexts");
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    // A software renderer is still a renderer: the program draws little.
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl =
        emscripten_webgl_create_context(dc->owner->selector, &attributes);
    if (webgl <= 0) {
        web_layer::reportFailure(
            "wglCreateContext",
            canvasHasWebGl(dc->owner->selector)
                ? "the browser gave no WebGL context for the window's canvas (WebGL may be "
                  "switched off, or the graphics driver refused it)"
                : "this browser has no WebGL, which Orvanth needs to draw");
        return nullptr;
    }
    GlContextRecord* record = new GlContextRecord();
    record->webgl = webgl;
    web_gl::initialiseState(record->gl);
    // The renderer is set up with the new context current; WGL does not make
    // a new context current, so the previous one returns after.
    makeCurrent(record);
    GlContextRecord* previous = gl().current;
    gl().current = record;
    const bool ready = web_gl::prepareRenderer(record->gl);
    gl().current = previous;
    makeCurrent(previous);
    if (!ready) {
        emscripten_webgl_destroy_context(webgl);
        delete record;
        return nullptr;
    }
    gl().contexts[slot] = record;
    return reinterpret_cast<HGLRC>(record);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (hglrc == nullptr) {
        forgetCurrent();
        return TRUE;
    }
    web_layer::DeviceContext* dc = web_layer::deviceContextFromHandle(hdc);
    GlContextRecord* context = contextFromHandle(hglrc);
    if (dc == nullptr || context == nullptr || dc->pixelFormat == 0) return FALSE;
    if (emscripten_webgl_make_context_current(context->webgl) != EMSCRIPTEN_RESULT_SUCCESS) {
        web_layer::reportFailure("wglMakeCurrent", "the browser would not make the WebGL context current");
        return FALSE;
    }
    gl().currentDc = hdc;
    gl().current = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    GlContextRecord* context = contextFromHandle(hglrc);
    if (context == nullptr) return FALSE;
    // Its lists and buffers are freed with it current.
    GlContextRecord* previous = gl().current;
    gl().current = context;
    makeCurrent(context);
    web_gl::releaseRenderer(context->gl);
    gl().current = previous == context ? nullptr : previous;
    makeCurrent(gl().current);
    if (previous == context) gl().currentDc = nullptr;
    emscripten_webgl_destroy_context(context->webgl);
    for (GlContextRecord*& slot : gl().contexts) {
        if (slot == context) slot = nullptr;
    }
    delete context;
    return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
    web_layer::DeviceContext* dc = web_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || gl().current == nullptr || gl().currentDc != hdc) return FALSE;
    const double now = emscripten_get_now();
    const double busy = gl().lastSwap > 0.0 ? now - gl().lastSwap : 0.0;
    showFrame(busy, kMaxFrameWaitMs);
    gl().lastSwap = emscripten_get_now();
    return TRUE;
}
