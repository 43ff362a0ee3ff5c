// The desktop's scale, and a program that declares no DPI awareness enlarged
// by it as Windows enlarges one: the factor, and the program's units.
//
// [X] the factor: GDK_SCALE, else Xft.dpi of the X resource database over
//     96, else 1, times GDK_DPI_SCALE, in Windows' steps of 25 %, read once
// [X] on X11 with a factor above 1: window and client sizes, the window's
//     state, the frame, display modes and the mouse in the program's units;
//     the native window that many times larger, rounded to whole pixels (its
//     picture blown up at the swap: scaled_framebuffer.cpp); a window's
//     size rounded up, so that the program is told the size it asked for
// [X] a factor of 1 changes nothing
// [ ] Wayland: not done here, as SDL leaves a buffer not marked high-DPI at
//     scale 1 and the compositor enlarges it
#include "platform/sdl/desktop_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

#include "platform/sdl/driver.h"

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

namespace sdl_driver {

int desktopScale() {
    ScaleState& scale = state().scale;
    if (scale.percent == 0) {
        // SDL's video runs on X11 whenever an X server answers (driver.cpp),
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

namespace {

// A size in units as the fewest device pixels that hold it whole, so that it
// reads back as the same size: to the nearest pixel, 203 units at 175 % would
// be 355 pixels, which are 202.86 units, told as 202.
int deviceSizeOf(int units) {
    return static_cast<int>((static_cast<long long>(units) * desktopScale() + 99) / 100);
}

}  // namespace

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
        placement = placeFramedWindow(style, toDevice(x), toDevice(y), deviceSizeOf(width),
                                      deviceSizeOf(height));
        // The outer size in units is the one asked for, unless the work area
        // limited it.
        auto outerUnits = [](int limited, int asked) {
            return limited >= deviceSizeOf(asked) ? asked : toUnits(limited);
        };
        placement.width = deviceSizeOf(
            outerUnits(placement.width + device.left + device.right, width) - units.left -
            units.right);
        placement.height = deviceSizeOf(
            outerUnits(placement.height + device.top + device.bottom, height) - units.top -
            units.bottom);
    } else {
        // Windows' frame is in the program's units, and all of it enlarged.
        placement = placeFramedWindow(style, x, y, width, height);
        placement.x = toDevice(placement.x);
        placement.y = toDevice(placement.y);
        placement.width = deviceSizeOf(placement.width);
        placement.height = deviceSizeOf(placement.height);
    }
    placement.width = deviceSizeOf(toUnits(placement.width));
    placement.height = deviceSizeOf(toUnits(placement.height));
    if (placement.width < deviceSizeOf(1)) placement.width = deviceSizeOf(1);
    if (placement.height < deviceSizeOf(1)) placement.height = deviceSizeOf(1);
    return placement;
}

}  // namespace sdl_driver
