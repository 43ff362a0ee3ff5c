// GL contexts over WebGL, with the GL subset of platform/webgl_gl over each.
//
// [X] a WebGL 1 context on the window's canvas; the one format: RGB with 8
//     bits a colour, no alpha (the canvas is opaque), a depth buffer of at
//     least 16 bits, no stencil, no multisampling
// [X] a swap shows the frame and gives the browser its turn until its next
//     display refresh (or 100 ms at most, for a page in the background)
// [X] no WebGL at all: no context, and the reason said in words
// [X] a context the browser takes away (a GPU reset, a mobile browser) is
//     asked back, and when it comes back the GL subset makes its WebGL
//     objects and state anew from what it keeps (lists included): the
//     program goes on as if nothing had happened; meanwhile the window says
//     what did
// [ ] a second context for a window: a canvas holds one WebGL context only
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/webgl_gl/fixed_function.h"
#include "platform/web/driver.h"
#include "platform/web/page_hooks.h"

namespace {

constexpr int kMaxFrameWaitMs = 100;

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

// Without preventDefault the browser never gives a lost context back.
EM_JS(void, watchContextLoss, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas || canvas.orvanthWatched) return;
    canvas.orvanthWatched = true;
    const noticeId = canvas.id + '-gl-lost';
    canvas.addEventListener('webglcontextlost', (event) => {
        event.preventDefault();
        let notice = document.getElementById(noticeId);
        if (!notice) {
            notice = document.createElement('p');
            notice.id = noticeId;
            notice.className = 'orvanth-gl-lost';
            notice.setAttribute('role', 'status');
            notice.style.cssText = 'position:absolute;left:10%;right:10%;top:40%;margin:0;' +
                'padding:1em;text-align:center;background:rgba(0,0,0,0.8);color:#fff;' +
                'font:16px sans-serif;pointer-events:none;';
            notice.textContent = 'The browser has taken the graphics away from Orvanth ' +
                '(the graphics processor was reset, or the browser needed it elsewhere). ' +
                'The picture comes back as soon as the browser gives them back; the scene is kept.';
            (canvas.parentElement || document.body).appendChild(notice);
        }
        if (Module.onGlContextLost) Module.onGlContextLost();
    });
    canvas.addEventListener('webglcontextrestored', () => {
        const notice = document.getElementById(noticeId);
        if (notice) notice.remove();
        if (Module.onGlContextRestored) Module.onGlContextRestored();
    });
});

}  // namespace

namespace web_driver {

void* createGlContext(WindowRecord* window) {
    const char* selector = nativeOf(window)->selector;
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
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = emscripten_webgl_create_context(selector, &attributes);
    if (webgl <= 0) {
        reportFailure("wglCreateContext",
                      canvasHasWebGl(selector)
                          ? "the browser gave no WebGL context for the window's canvas (WebGL may "
                            "be switched off, or the graphics driver refused it)"
                          : "this browser has no WebGL, which Orvanth needs to draw");
        return nullptr;
    }
    web_gl::Context* context = new web_gl::Context();
    context->webgl = webgl;
    web_gl::initialiseState(context->gl);
    // The renderer is set up with the new context current; WGL does not make
    // a new context current, so the previous one returns after.
    web_gl::Context* previous = web_gl::currentContext();
    web_gl::makeCurrent(context);
    const bool ready = web_gl::prepareRenderer(context->gl);
    web_gl::makeCurrent(previous);
    if (!ready) {
        emscripten_webgl_destroy_context(webgl);
        delete context;
        return nullptr;
    }
    watchContextLoss(selector);
    return context;
}

bool makeGlCurrent(WindowRecord* window, void* context) {
    if (window == nullptr || context == nullptr) {
        web_gl::makeCurrent(nullptr);
        return true;
    }
    web_gl::Context* chosen = static_cast<web_gl::Context*>(context);
    if (emscripten_webgl_make_context_current(chosen->webgl) != EMSCRIPTEN_RESULT_SUCCESS) {
        reportFailure("wglMakeCurrent", "the browser would not make the WebGL context current");
        return false;
    }
    web_gl::makeCurrent(chosen);
    return true;
}

void deleteGlContext(void* context) {
    web_gl::Context* going = static_cast<web_gl::Context*>(context);
    // Its lists and buffers are freed with it current.
    web_gl::Context* previous = web_gl::currentContext();
    web_gl::makeCurrent(going);
    web_gl::releaseRenderer(going->gl);
    web_gl::makeCurrent(previous == going ? nullptr : previous);
    emscripten_webgl_destroy_context(going->webgl);
    delete going;
}

bool swapBuffers(WindowRecord* window) {
    web_gl::Context* context = web_gl::currentContext();
    if (context == nullptr) return false;
    web_gl::frameShown(context->gl);
    showDrawnText(window);
    // Frames go on while the context is lost; the first after it is back
    // finds the program's GL as it was.
    if (emscripten_is_webgl_context_lost(context->webgl)) {
        if (!context->lost) web_gl::loseRenderer(context->gl);
        context->lost = true;
    } else if (context->lost) {
        context->lost = false;
        if (!web_gl::rebuildRenderer(context->gl)) {
            reportFailure("SwapBuffers", "the WebGL context came back, but could not be set up again");
        }
    }
    GlState& gl = state().gl;
    const double now = emscripten_get_now();
    const double busy = gl.lastSwap > 0.0 ? now - gl.lastSwap : 0.0;
    showFrame(busy, kMaxFrameWaitMs);
    gl.lastSwap = emscripten_get_now();
    return true;
}

}  // namespace web_driver
