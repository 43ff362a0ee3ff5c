// What the desktop tests of the driver read from the X server besides
// geometry: window properties, and the window manager's frame around a window.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace desktop_test {

// The 32-bit items of a property of window (the root for 0), empty when it
// has none.
inline std::vector<long> cardinals(unsigned long window, const char* property,
                                   Atom type = XA_CARDINAL) {
    std::vector<long> values;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return values;
    if (window == 0) window = DefaultRootWindow(display);
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False,
                           type, &actualType, &actualFormat, &count, &remaining,
                           &data) == Success &&
        data != nullptr && actualFormat == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    XCloseDisplay(display);
    return values;
}

struct Extents {
    int left;
    int right;
    int top;
    int bottom;
};

// The frame a window manager says it drew around a client window, all zero
// when it says nothing.
inline Extents frameExtents(unsigned long window) {
    const std::vector<long> v = cardinals(window, "_NET_FRAME_EXTENTS");
    if (v.size() != 4) return Extents{0, 0, 0, 0};
    return Extents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                   static_cast<int>(v[3])};
}

}  // namespace desktop_test
