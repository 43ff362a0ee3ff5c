// The desktop's scale, and a program that declares no DPI awareness enlarged
// by it as Windows enlarges one: the factor, and the program's units.
//
// [X] the factor: GDK_SCALE, else Xft.dpi of the X resource database in
//     whole multiples of 96, else 1, read once
// [X] on X11 with a factor above 1: window and client sizes, the window's
//     state, the frame, display modes and the mouse in the program's units;
//     the native window that many times larger (its picture blown up at the
//     swap: scaled_framebuffer.cpp)
// [X] a factor of 1 changes nothing
// [ ] fractional factors: Xft.dpi 144 is 1, as GTK scales windows by whole
//     factors only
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
bool gdkFactor(const char* text, int* value) {
    if (text == nullptr || *text == '\0') return false;
    const long parsed = std::strtol(text, nullptr, 10);
    *value = parsed < 1 ? 1 : parsed > kMostFactor ? kMostFactor : static_cast<int>(parsed);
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

int factorFrom(const char* gdkScale, const char* resources) {
    int factor = 1;
    if (gdkFactor(gdkScale, &factor)) return factor;
    // GTK and GNOME scale windows by whole factors only: 144 (1.5) stays 1,
    // with larger fonts; 192 is 2. Half a dot of slack for a value written
    // as 191.9.
    const double dpi = xftDpi(resources);
    if (!(dpi > 0.0)) return 1;
    const double whole = std::floor((dpi + 0.5) / kUnitDpi);
    if (whole < 1.0) return 1;
    return whole > kMostFactor ? kMostFactor : static_cast<int>(whole);
}

}  // namespace desktop_scale

namespace sdl_driver {

int desktopScale() {
    ScaleState& scale = state().scale;
    if (scale.factor == 0) {
        // SDL's video runs on X11 whenever an X server answers (driver.cpp),
        // so the server's resources are the desktop's before SDL starts.
        Display* display = xDisplay();
        scale.factor = display == nullptr ? 1
                                          : desktop_scale::factorFrom(
                                                SDL_getenv("GDK_SCALE"),
                                                XResourceManagerString(display));
    }
    return scale.factor;
}

int toUnits(int devicePixels) {
    const int factor = desktopScale();
    // Towards minus infinity, so that a point left of the client stays left of it.
    return devicePixels >= 0 ? devicePixels / factor : -((factor - 1 - devicePixels) / factor);
}

void clientSizeInUnits(SDL_Window* window, int* width, int* height) {
    SDL_GetWindowSize(window, width, height);
    *width = toUnits(*width);
    *height = toUnits(*height);
}

window_frame::Frame frameInUnits(DWORD style) {
    const int factor = desktopScale();
    window_frame::Frame frame = frameOfWindow(style);
    if (factor == 1 || !windowManagerRuns()) return frame;
    // The manager draws its frame in device pixels; a part of a unit is a
    // whole one, so that the client never reaches past the frame asked for.
    for (int* side : {&frame.left, &frame.top, &frame.right, &frame.bottom}) {
        *side = (*side + factor - 1) / factor;
    }
    return frame;
}

ClientPlacement placeScaledWindow(DWORD style, int x, int y, int width, int height) {
    const int factor = desktopScale();
    ClientPlacement placement = {};
    if (windowManagerRuns()) {
        // The manager places its frame and keeps it in its work area, in
        // device pixels. The client is the outer rectangle in units less the
        // frame in units, which is at least the manager's: a client asked for
        // through AdjustWindowRectEx gets exactly its size, and the frame
        // still fits where the outer rectangle does.
        const window_frame::Frame device = frameOfWindow(style);
        const window_frame::Frame units = frameInUnits(style);
        placement = placeFramedWindow(style, x * factor, y * factor, width * factor,
                                      height * factor);
        const int deviceWidth = device.left + device.right;
        const int deviceHeight = device.top + device.bottom;
        const int unitsWidth = units.left + units.right;
        const int unitsHeight = units.top + units.bottom;
        placement.width = (toUnits(placement.width + deviceWidth) - unitsWidth) * factor;
        placement.height = (toUnits(placement.height + deviceHeight) - unitsHeight) * factor;
    } else {
        // Windows' frame is in the program's units, and all of it enlarged.
        placement = placeFramedWindow(style, x, y, width, height);
        placement.x *= factor;
        placement.y *= factor;
        placement.width *= factor;
        placement.height *= factor;
    }
    placement.width = toUnits(placement.width) * factor;
    placement.height = toUnits(placement.height) * factor;
    if (placement.width < factor) placement.width = factor;
    if (placement.height < factor) placement.height = factor;
    return placement;
}

}  // namespace sdl_driver
