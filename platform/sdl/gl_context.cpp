// GL contexts over SDL's: made for a window, made current, swapped.
//
// [X] one format: RGBA with at least 8 bits a colour, at least 16 depth
//     bits, double-buffered, in the compatibility profile that fixed-function
//     GL needs; SDL fixes it when the window is made
// [X] swaps wait for the display's refresh where the driver offers it
// [ ] shared lists (wglShareLists)
#include "platform/sdl/driver.h"

namespace {

constexpr int kMinColourBits = 8;
constexpr int kMinDepthBits = 16;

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
    sdl_driver::WindowRecord* window = win32_core::currentGlWindow();
    void* context = win32_core::currentGlContext();
    if (window != nullptr && context != nullptr) {
        SDL_GL_MakeCurrent(sdl_driver::nativeOf(window)->sdlWindow,
                           static_cast<SDL_GLContext>(context));
    } else {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
}

}  // namespace

namespace sdl_driver {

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

void* createGlContext(WindowRecord* window) {
    SDL_GLContext context = SDL_GL_CreateContext(nativeOf(window)->sdlWindow);
    if (context == nullptr) {
        reportSdlFailure("wglCreateContext", "SDL_GL_CreateContext");
        restoreCurrent();
        return nullptr;
    }
    if (!currentContextMeetsFormat()) {
        reportFailure("wglCreateContext",
                      "the GL driver gave less than 8 bits per colour, a 16-bit depth "
                      "buffer and double buffering");
        SDL_GL_DeleteContext(context);
        restoreCurrent();
        return nullptr;
    }
    restoreCurrent();
    return context;
}

bool makeGlCurrent(WindowRecord* window, void* context) {
    if (window == nullptr || context == nullptr) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        return true;
    }
    if (SDL_GL_MakeCurrent(nativeOf(window)->sdlWindow, static_cast<SDL_GLContext>(context)) != 0) {
        reportSdlFailure("wglMakeCurrent", "SDL_GL_MakeCurrent");
        return false;
    }
    // Swaps wait for the display's refresh where the driver offers it; a
    // display without one (or a driver that refuses) simply swaps at once.
    SDL_GL_SetSwapInterval(1);
    bindScaledFramebuffer(window, context);
    return true;
}

void deleteGlContext(void* context) {
    forgetScaledFramebuffers(context);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool swapBuffers(WindowRecord* window) {
    SDL_Window* sdlWindow = nativeOf(window)->sdlWindow;
    if (SDL_GL_GetCurrentWindow() != sdlWindow) return false;
    if (!presentScaled(window)) SDL_GL_SwapWindow(sdlWindow);
    return true;
}

}  // namespace sdl_driver
