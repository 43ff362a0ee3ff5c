// The desktop's scale as GTK programs on it read it, a whole factor of the
// 96 DPI that the program's units stand for. Apart from driver.h so that a
// test reads it without a display.
#pragma once

namespace desktop_scale {

// The largest factor taken: Windows' own scales end at 500 %.
constexpr int kMostFactor = 5;

// The factor a desktop with these settings has: GDK_SCALE's value (null or
// empty when unset) as GTK reads it, else the Xft.dpi of the X resource
// database text (RESOURCE_MANAGER on the root window, null when there is
// none) in whole multiples of 96, else 1.
int factorFrom(const char* gdkScale, const char* resources);

}  // namespace desktop_scale
