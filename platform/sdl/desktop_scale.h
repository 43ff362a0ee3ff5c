// The desktop's scale as programs on it read it: GTK's whole factor, with
// its font factor, or the X server's Xft.dpi over the 96 DPI that the
// program's units stand for, in Windows' steps. Apart from driver.h so that a
// test reads it without a display.
#pragma once

namespace desktop_scale {

// Windows' scales, in percent: steps of 25 from 100 up to 500.
constexpr int kScaleStep = 25;
constexpr int kMostScale = 500;

// The scale in percent a desktop with these settings has: GDK_SCALE's value
// (null or empty when unset) as GTK reads it, a whole factor, else the
// Xft.dpi of the X resource database text (RESOURCE_MANAGER on the root
// window, null when there is none) over 96, else 1; times GDK_DPI_SCALE
// when set, the factor GTK's text takes; down to Windows' step below it.
int scaleFrom(const char* gdkScale, const char* gdkDpiScale, const char* resources);

}  // namespace desktop_scale
