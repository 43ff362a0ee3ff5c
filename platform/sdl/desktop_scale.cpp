// The desktop's scale, and a program that declares no DPI awareness enlarged
// by it as Windows enlarges one.
//
// [X] the factor: GDK_SCALE, else Xft.dpi of the X resource database over
//     96, else 1, times GDK_DPI_SCALE, in Windows' steps of 25 %, read once
// [X] on X11 with a factor above 1: window and client sizes, WM_SIZE, the
//     frame, display modes and the mouse in the program's units; the native
//     window that many times larger; the picture drawn offscreen in units and
//     blown up at the swap: pixels doubled for a whole factor, smoothed
//     (linear) between whole factors, the window rounded to whole pixels
// [X] glReadPixels before the swap reads the program's own picture
// [X] a factor of 1 changes nothing: no offscreen picture at all
// [X] with no manager, Windows' largest tracking size of the screen in units
// [ ] Wayland: not done here, as SDL leaves a buffer not marked high-DPI at
//     scale 1 and the compositor enlarges it
// [ ] glReadBuffer or glDrawBuffer with GL_BACK or GL_FRONT while the
//     offscreen picture is bound: GL_INVALID_OPERATION (the program uses
//     neither)
//
// The program draws with GL 1.1 and never binds a framebuffer, so binding
// one of its size whenever its context is made current on the window sends
// all of its drawing, and its reads, there. The swap copies it to the
// window's own back buffer at the factor and binds it again.
#include "platform/sdl/desktop_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

#include "platform/sdl/layer.h"

// After the layer's includes, which bring Mesa's <GL/gl.h>.
#include <GL/glext.h>

namespace desktop_scale {

namespace {

constexpr double kUnitDpi = 96.0;

// GDK_SCALE as GTK takes it: its leading whole number, 1 for anything less.
bool gdkFactor(const char* text, double* value) {
    if (text == nullptr || *text == '\0') return false;
    const long parsed = std::strtol(text, nullptr, 10);
    *value = parsed < 1 ? 1.0 : parsed > kMostScale / 100 ? kMostScale / 100 : parsed;
    return true;
}

// Xft.dpi as Xlib's own resource matching finds it, 0 when not given.
double xftDpi(const char* resources) {
    if (resources == nullptr) return 0.0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 0.0;
    char* type = nullptr;
    XrmValue value = {0, nullptr};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True &&
        value.addr != nullptr) {
        dpi = std::strtod(value.addr, nullptr);
    }
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace

int scaleFrom(const char* gdkScale, const char* gdkDpiScale, const char* resources) {
    double factor = 1.0;
    if (!gdkFactor(gdkScale, &factor)) {
        const double dpi = xftDpi(resources);
        if (dpi > 0.0) factor = dpi / kUnitDpi;
    }
    if (gdkDpiScale != nullptr && *gdkDpiScale != '\0') {
        const double text = std::strtod(gdkDpiScale, nullptr);
        if (text > 0.0) factor *= text;
    }
    // Down to Windows' step, with half a percent of slack for 191.9 written
    // for 192: 110 dpi stays 100 %, where the picture would only blur.
    const double steps = std::floor((factor * 100.0 + 0.5) / kScaleStep);
    if (!(steps * kScaleStep >= 100.0)) return 100;
    return steps * kScaleStep > kMostScale ? kMostScale : static_cast<int>(steps) * kScaleStep;
}

}  // namespace desktop_scale

namespace sdl_layer {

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

}  // namespace sdl_layer

namespace {

using sdl_layer::FramebufferCalls;
using sdl_layer::NativeWindow;
using sdl_layer::ScaledFramebuffer;
using sdl_layer::WindowRecord;
using sdl_layer::state;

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
    sdl_layer::ScaleState& scale = state().scale;
    if (!scale.framebufferCallsTried) {
        scale.framebufferCallsTried = true;
        scale.framebufferCalls = loadFramebufferCalls();
        if (scale.framebufferCalls == nullptr) {
            sdl_layer::reportFailure("wglMakeCurrent",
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
    sdl_layer::clientSizeInUnits(native->sdlWindow, &width, &height);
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

namespace sdl_layer {

int desktopScale() {
    ScaleState& scale = state().scale;
    if (scale.percent == 0) {
        // SDL's video runs on X11 whenever an X server answers (layer.cpp),
        // so the server's resources are the desktop's before SDL starts.
        Display* display = xDisplay();
        scale.percent = display == nullptr ? 100
                                           : desktop_scale::scaleFrom(
                                                 SDL_getenv("GDK_SCALE"),
                                                 SDL_getenv("GDK_DPI_SCALE"),
                                                 XResourceManagerString(display));
    }
    return scale.percent;
}

int toUnits(int devicePixels) {
    const long long scaled = 100LL * devicePixels;
    const int percent = desktopScale();
    // Towards minus infinity, so that a point left of the client stays left of it.
    return static_cast<int>(scaled >= 0 ? scaled / percent : -((percent - 1 - scaled) / percent));
}

int toDevice(int units) {
    // To the nearest pixel, halves away from zero: 1024 units at 125 % are 1280.
    const long long scaled = static_cast<long long>(units) * desktopScale();
    return static_cast<int>(scaled >= 0 ? (scaled + 50) / 100 : -((50 - scaled) / 100));
}

void clientSizeInUnits(SDL_Window* window, int* width, int* height) {
    SDL_GetWindowSize(window, width, height);
    *width = toUnits(*width);
    *height = toUnits(*height);
}

window_frame::Frame frameInUnits(DWORD style) {
    const int percent = desktopScale();
    window_frame::Frame frame = frameOfWindow(style);
    if (percent == 100 || !windowManagerRuns()) return frame;
    // The manager draws its frame in device pixels; a part of a unit is a
    // whole one, so that the client never reaches past the frame asked for.
    for (int* side : {&frame.left, &frame.top, &frame.right, &frame.bottom}) {
        *side = (*side * 100 + percent - 1) / percent;
    }
    return frame;
}

ClientPlacement placeScaledWindow(DWORD style, int x, int y, int width, int height) {
    ClientPlacement placement = {};
    if (windowManagerRuns()) {
        // The manager places its frame and keeps it in its work area, in
        // device pixels. The client is the outer rectangle in units less the
        // frame in units, which is at least the manager's: a client asked for
        // through AdjustWindowRectEx gets exactly its size, and the frame
        // still fits where the outer rectangle does.
        const window_frame::Frame device = frameOfWindow(style);
        const window_frame::Frame units = frameInUnits(style);
        placement = placeFramedWindow(style, toDevice(x), toDevice(y), toDevice(width),
                                      toDevice(height));
        const int deviceWidth = device.left + device.right;
        const int deviceHeight = device.top + device.bottom;
        const int unitsWidth = units.left + units.right;
        const int unitsHeight = units.top + units.bottom;
        placement.windowsWidth = toUnits(placement.windowsWidth + deviceWidth) - unitsWidth;
        placement.windowsHeight = toUnits(placement.windowsHeight + deviceHeight) - unitsHeight;
        placement.width = toDevice(toUnits(placement.width + deviceWidth) - unitsWidth);
        placement.height = toDevice(toUnits(placement.height + deviceHeight) - unitsHeight);
    } else {
        // Windows' frame is in the program's units, and all of it enlarged.
        // Its largest tracking size, for the windows it limits as
        // placeFramedWindow does, is the screen's in units.
        SDL_Rect screen = {0, 0, 0, 0};
        const bool limited = (style & WS_THICKFRAME) != 0 || (style & WS_POPUP) == 0;
        if (limited && SDL_GetDisplayBounds(0, &screen) == 0) {
            const window_frame::Size most =
                window_frame::largestTrackingSize(toUnits(screen.w), toUnits(screen.h));
            if (width > most.width) width = most.width;
            if (height > most.height) height = most.height;
        }
        placement = placeFramedWindow(style, x, y, width, height);
        placement.x = toDevice(placement.x);
        placement.y = toDevice(placement.y);
        placement.width = toDevice(placement.width);
        placement.height = toDevice(placement.height);
    }
    placement.width = toDevice(toUnits(placement.width));
    placement.height = toDevice(toUnits(placement.height));
    if (placement.width < toDevice(1)) placement.width = toDevice(1);
    if (placement.height < toDevice(1)) placement.height = toDevice(1);
    return placement;
}

void bindScaledFramebuffer(WindowRecord* window, void* context) {
    if (desktopScale() == 100) return;
    // Without its picture the program draws straight into the window,
    // unenlarged.
    if (!useFramebuffer(nativeOf(window), context) && framebufferCalls() != nullptr) {
        framebufferCalls()->bindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void presentScaled(WindowRecord* window) {
    NativeWindow* native = nativeOf(window);
    const ScaledFramebuffer& scaled = native->scaled;
    void* context = win32_core::currentGlContext();
    const FramebufferCalls* gl =
        desktopScale() == 100 || scaled.context != context ? nullptr : framebufferCalls();
    GLint drawn = 0;
    if (gl != nullptr) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    if (gl == nullptr || drawn == 0 || static_cast<GLuint>(drawn) != scaled.framebuffer) {
        SDL_GL_SwapWindow(native->sdlWindow);
        return;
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
}

void forgetScaledFramebuffers(void* context) {
    for (std::size_t i = 0; i < win32_core::kMaxWindows; ++i) {
        WindowRecord* window = win32_core::windows()[i];
        if (window == nullptr || window->native == nullptr) continue;
        if (nativeOf(window)->scaled.context == context) nativeOf(window)->scaled = {};
    }
}

}  // namespace sdl_layer
