// Device contexts, the pixel format and the WGL calls over SDL's GL contexts.
//
// [X] GetDC/ReleaseDC: a window's one device context (CS_OWNDC)
// [X] ChoosePixelFormat: RGBA, double-buffered, OpenGL; any colour and depth
//     request is met by the one format below
// [X] wglCreateContext, wglMakeCurrent, wglDeleteContext, SwapBuffers; swaps
//     wait for the display's refresh where the driver offers it
// [ ] colour-index, single-buffered, GDI-drawable, stereo or accumulation
//     formats; DescribePixelFormat; shared lists (wglShareLists)
//
// Every window is made with the one format this layer offers: RGBA with at
// least 8 bits per channel, at least 16 depth bits, double-buffered, in the
// compatibility profile that fixed-function GL needs. SDL fixes a window's
// format when the window is created, so ChoosePixelFormat can only say
// whether a request fits that format, and SetPixelFormat records the choice.
#include "platform/sdl/layer.h"

namespace {

constexpr int kOnlyPixelFormat = 1;
constexpr int kMinColourBits = 8;
constexpr int kMinDepthBits = 16;
using sdl_layer::GlContextRecord;
using sdl_layer::GlState;

GlState& gl() { return sdl_layer::state().gl; }

void forgetCurrent() {
    gl().currentDc = nullptr;
    gl().currentContext = nullptr;
}

GlContextRecord* contextFromHandle(HGLRC hglrc) {
    if (hglrc == nullptr) return nullptr;
    for (GlContextRecord* record : gl().contexts) {
        if (record != nullptr && reinterpret_cast<HGLRC>(record) == hglrc) return record;
    }
    return nullptr;
}

bool addContext(GlContextRecord* record) {
    for (GlContextRecord*& slot : gl().contexts) {
        if (slot == nullptr) {
            slot = record;
            return true;
        }
    }
    return false;
}

void removeContext(GlContextRecord* record) {
    for (GlContextRecord*& slot : gl().contexts) {
        if (slot == record) slot = nullptr;
    }
}

bool attributeAtLeast(SDL_GLattr attribute, int minimum) {
    int value = 0;
    return SDL_GL_GetAttribute(attribute, &value) == 0 && value >= minimum;
}

// The context SDL made must be what the shell asked for; Mesa's software
// renderer gives more than this, so a shortfall means a broken set-up.
bool currentContextMeetsFormat() {
    return attributeAtLeast(SDL_GL_RED_SIZE, kMinColourBits) &&
           attributeAtLeast(SDL_GL_GREEN_SIZE, kMinColourBits) &&
           attributeAtLeast(SDL_GL_BLUE_SIZE, kMinColourBits) &&
           attributeAtLeast(SDL_GL_DEPTH_SIZE, kMinDepthBits) &&
           attributeAtLeast(SDL_GL_DOUBLEBUFFER, 1);
}

// SDL makes a new context current; WGL does not, so the previous state returns.
void restoreCurrent() {
    sdl_layer::DeviceContext* dc = sdl_layer::deviceContextFromHandle(gl().currentDc);
    GlContextRecord* context = contextFromHandle(gl().currentContext);
    if (dc != nullptr && context != nullptr) {
        SDL_GL_MakeCurrent(dc->owner->sdlWindow, context->sdlContext);
    } else {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        forgetCurrent();
    }
}

}  // namespace

namespace sdl_layer {

void setGlWindowAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kMinColourBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kMinColourBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kMinColourBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kMinDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void releaseGlStateOf(WindowRecord* window) {
    // SDL leaves no context current when the window it is current on goes.
    if (gl().currentDc == reinterpret_cast<HDC>(&window->dc)) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        forgetCurrent();
    }
}

}  // namespace sdl_layer

HDC GetDC(HWND hwnd) {
    sdl_layer::WindowRecord* window = sdl_layer::windowFromHandle(hwnd);
    if (window == nullptr) return nullptr;
    return reinterpret_cast<HDC>(&window->dc);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    sdl_layer::DeviceContext* dc = sdl_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || sdl_layer::handleOf(dc->owner) != hwnd) return 0;
    // The window keeps its one device context; releasing it only ends this use.
    return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (sdl_layer::deviceContextFromHandle(hdc) == nullptr || request == nullptr) return 0;
    const DWORD needed = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    if ((request->dwFlags & needed) != needed) return 0;
    if (request->iPixelType != PFD_TYPE_RGBA) return 0;
    return kOnlyPixelFormat;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* request) {
    (void)request;
    sdl_layer::DeviceContext* dc = sdl_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || format != kOnlyPixelFormat) return FALSE;
    // As on the real platform, a window's format is set once.
    if (dc->pixelFormat != 0 && dc->pixelFormat != format) return FALSE;
    dc->pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
    sdl_layer::DeviceContext* dc = sdl_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || dc->pixelFormat == 0) return nullptr;

    SDL_GLContext sdlContext = SDL_GL_CreateContext(dc->owner->sdlWindow);
    if (sdlContext == nullptr) {
        sdl_layer::reportSdlFailure("wglCreateContext", "SDL_GL_CreateContext");
        restoreCurrent();
        return nullptr;
    }
    if (!currentContextMeetsFormat()) {
        sdl_layer::reportFailure("wglCreateContext",
                                 "the GL driver gave less than 8 bits per colour, a 16-bit depth "
                                 "buffer and double buffering");
        SDL_GL_DeleteContext(sdlContext);
        restoreCurrent();
        return nullptr;
    }
    GlContextRecord* record = new GlContextRecord{sdlContext};
    if (!addContext(record)) {
        sdl_layer::reportFailure("wglCreateContext", "too many GL contexts");
        SDL_GL_DeleteContext(sdlContext);
        delete record;
        restoreCurrent();
        return nullptr;
    }
    restoreCurrent();
    return reinterpret_cast<HGLRC>(record);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (hglrc == nullptr) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        forgetCurrent();
        return TRUE;
    }
    sdl_layer::DeviceContext* dc = sdl_layer::deviceContextFromHandle(hdc);
    GlContextRecord* context = contextFromHandle(hglrc);
    if (dc == nullptr || context == nullptr || dc->pixelFormat == 0) return FALSE;
    if (SDL_GL_MakeCurrent(dc->owner->sdlWindow, context->sdlContext) != 0) {
        sdl_layer::reportSdlFailure("wglMakeCurrent", "SDL_GL_MakeCurrent");
        return FALSE;
    }
    gl().currentDc = hdc;
    gl().currentContext = hglrc;
    // Swaps wait for the display's refresh where the driver offers it; a
    // display without one (or a driver that refuses) simply swaps at once.
    SDL_GL_SetSwapInterval(1);
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    GlContextRecord* context = contextFromHandle(hglrc);
    if (context == nullptr) return FALSE;
    if (hglrc == gl().currentContext) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        forgetCurrent();
    }
    SDL_GL_DeleteContext(context->sdlContext);
    removeContext(context);
    delete context;
    return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
    sdl_layer::DeviceContext* dc = sdl_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || SDL_GL_GetCurrentWindow() != dc->owner->sdlWindow) return FALSE;
    SDL_GL_SwapWindow(dc->owner->sdlWindow);
    return TRUE;
}
