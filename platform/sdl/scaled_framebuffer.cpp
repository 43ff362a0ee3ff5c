// The picture of a window on a scaled desktop: drawn offscreen in the
// program's units and blown up at the swap: pixels doubled for a whole
// factor, smoothed (linear) between whole factors.
//
// [X] glReadPixels before the swap reads the program's own picture
// [X] a factor of 1 changes nothing: no offscreen picture at all
// [X] a driver without framebuffer objects: the picture unenlarged, said once
// [ ] glReadBuffer or glDrawBuffer with GL_BACK or GL_FRONT while the
//     offscreen picture is bound: GL_INVALID_OPERATION (the program uses
//     neither)
//
// The program draws with GL 1.1 and never binds a framebuffer, so binding
// one of its size whenever its context is made current on the window sends
// all of its drawing, and its reads, there. The swap copies it to the
// window's own back buffer at the factor and binds it again.
#include <cstdlib>

#include "platform/sdl/driver.h"

// After the driver's includes, which bring Mesa's <GL/gl.h>.
#include <GL/glext.h>

namespace sdl_driver {

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

}  // namespace sdl_driver

namespace {

using sdl_driver::FramebufferCalls;
using sdl_driver::NativeWindow;
using sdl_driver::ScaledFramebuffer;
using sdl_driver::WindowRecord;
using sdl_driver::state;

template <typename Call>
bool load(Call* call, const char* name, const char* suffix) {
    char full[64];
    SDL_snprintf(full, sizeof full, "%s%s", name, suffix);
    *call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(full));
    return *call != nullptr;
}

// GLX hands out an address for any name, so the context must name what it
// has: GL 3.0's framebuffers (also ARB_framebuffer_object), or the EXT pair
// with the same calls and numbers.
const FramebufferCalls* loadFramebufferCalls() {
    static FramebufferCalls calls;
    const char* suffix = nullptr;
    int major = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != nullptr) major = std::atoi(version);
    if (major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) {
        suffix = "";
    } else if (SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object") &&
               SDL_GL_ExtensionSupported("GL_EXT_framebuffer_blit")) {
        suffix = "EXT";
    } else {
        return nullptr;
    }
    const bool loaded =
        load(&calls.genFramebuffers, "glGenFramebuffers", suffix) &&
        load(&calls.bindFramebuffer, "glBindFramebuffer", suffix) &&
        load(&calls.framebufferRenderbuffer, "glFramebufferRenderbuffer", suffix) &&
        load(&calls.checkFramebufferStatus, "glCheckFramebufferStatus", suffix) &&
        load(&calls.genRenderbuffers, "glGenRenderbuffers", suffix) &&
        load(&calls.bindRenderbuffer, "glBindRenderbuffer", suffix) &&
        load(&calls.renderbufferStorage, "glRenderbufferStorage", suffix) &&
        load(&calls.blitFramebuffer, "glBlitFramebuffer", suffix);
    return loaded ? &calls : nullptr;
}

const FramebufferCalls* framebufferCalls() {
    sdl_driver::ScaleState& scale = state().scale;
    if (!scale.framebufferCallsTried) {
        scale.framebufferCallsTried = true;
        scale.framebufferCalls = loadFramebufferCalls();
        if (scale.framebufferCalls == nullptr) {
            sdl_driver::reportFailure("wglMakeCurrent",
                                     "the GL driver has no framebuffer objects: the picture is "
                                     "not enlarged to the desktop's scale");
        }
    }
    return scale.framebufferCalls;
}

// Storage of the picture's size for both renderbuffers; the picture's
// contents are lost, as a window's are when it is resized.
bool sizeStorage(const FramebufferCalls& gl, ScaledFramebuffer& scaled, int width, int height) {
    gl.bindRenderbuffer(GL_RENDERBUFFER, scaled.colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, scaled.depth);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    scaled.width = width;
    scaled.height = height;
    return gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The window's picture in the current context, of the client's size now;
// false when none can be had.
bool useFramebuffer(NativeWindow* native, void* context) {
    const FramebufferCalls* gl = framebufferCalls();
    if (gl == nullptr) return false;
    ScaledFramebuffer& scaled = native->scaled;
    int width = 0;
    int height = 0;
    sdl_driver::clientSizeInUnits(native->sdlWindow, &width, &height);
    if (scaled.context == context) {
        gl->bindFramebuffer(GL_FRAMEBUFFER, scaled.framebuffer);
        if (scaled.width == width && scaled.height == height) return true;
        return sizeStorage(*gl, scaled, width, height);
    }
    // A picture made in another context stays with that one, which frees
    // it when it goes.
    scaled = ScaledFramebuffer{context, 0, 0, 0, 0, 0};
    gl->genFramebuffers(1, &scaled.framebuffer);
    gl->genRenderbuffers(1, &scaled.colour);
    gl->genRenderbuffers(1, &scaled.depth);
    gl->bindFramebuffer(GL_FRAMEBUFFER, scaled.framebuffer);
    // A renderbuffer is made by its first binding, which sizing it does; it
    // can be attached only then.
    sizeStorage(*gl, scaled, width, height);
    gl->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                scaled.colour);
    gl->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                scaled.depth);
    if (gl->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    // A context made current on a window for the first time gets the
    // window's size as its viewport and scissor box: the program's size here.
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    return true;
}

}  // namespace

namespace sdl_driver {

void bindScaledFramebuffer(WindowRecord* window, void* context) {
    if (desktopScale() == 100) return;
    // Without its picture the program draws straight into the window,
    // unenlarged.
    if (!useFramebuffer(nativeOf(window), context) && framebufferCalls() != nullptr) {
        framebufferCalls()->bindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

bool presentScaled(WindowRecord* window) {
    NativeWindow* native = nativeOf(window);
    const ScaledFramebuffer& scaled = native->scaled;
    void* context = win32_core::currentGlContext();
    const FramebufferCalls* gl =
        desktopScale() == 100 || scaled.context != context ? nullptr : framebufferCalls();
    GLint drawn = 0;
    if (gl != nullptr) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    if (gl == nullptr || drawn == 0 || static_cast<GLuint>(drawn) != scaled.framebuffer) {
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(native->sdlWindow, &width, &height);
    gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The copy is cut by the scissor box as drawing is; the program's own
    // test is put back after it.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    const int shownWidth = toDevice(scaled.width);
    const int shownHeight = toDevice(scaled.height);
    if (shownWidth < width || shownHeight < height) {
        // A manager gave a size that is no whole number of units: the strip
        // left over is black, as the picture would end there.
        GLfloat clear[4] = {0, 0, 0, 0};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
    }
    // The picture's top at the window's top, as the client's origin is there.
    // Whole factors double pixels, sharp; between them every pixel would
    // be one or two wide, so the picture is smoothed as Windows smooths it.
    const GLenum filter = desktopScale() % 100 == 0 ? GL_NEAREST : GL_LINEAR;
    gl->blitFramebuffer(0, 0, scaled.width, scaled.height, 0, height - shownHeight, shownWidth,
                        height, GL_COLOR_BUFFER_BIT, filter);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    SDL_GL_SwapWindow(native->sdlWindow);
    // The next frame is drawn in units again, of the size the window has now.
    useFramebuffer(native, context);
    return true;
}

void forgetScaledFramebuffers(void* context) {
    win32_core::forEachWindow([context](WindowRecord* window) {
        if (nativeOf(window)->scaled.context == context) nativeOf(window)->scaled = {};
    });
}

}  // namespace sdl_driver
