// The desktop's scale as the Linux driver reads it from GDK_SCALE and the X
// server's resource database; no display needed.
#include <gtest/gtest.h>

#include "platform/sdl/desktop_scale.h"

namespace {

struct ScaleCase {
    const char* name;
    const char* gdkScale;     // null: unset
    const char* gdkDpiScale;  // null: unset
    const char* resources;    // RESOURCE_MANAGER's text, null: none on the root
    int percent;
};

// What a program that declares no DPI awareness is enlarged by on a desktop
// whose GTK programs are scaled so, in Windows' steps of 25 %.
const ScaleCase kCases[] = {
    {"nothing set", nullptr, nullptr, nullptr, 100},
    {"no Xft.dpi among the resources", nullptr, nullptr, "Xcursor.size:\t24\n*background:\tgrey\n",
     100},
    {"96 dpi", nullptr, nullptr, "Xft.dpi:\t96\n", 100},
    {"110 dpi is no step", nullptr, nullptr, "Xft.dpi:\t110\n", 100},
    {"120 dpi", nullptr, nullptr, "Xft.dpi:\t120\n", 125},
    {"144 dpi", nullptr, nullptr, "Xft.dpi:\t144\n", 150},
    {"168 dpi", nullptr, nullptr, "Xft.dpi:\t168\n", 175},
    {"192 dpi", nullptr, nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 200},
    {"192 written with a fraction", nullptr, nullptr, "Xft.dpi: 191.9\n", 200},
    {"143.3, below the step", nullptr, nullptr, "Xft.dpi: 143.3\n", 125},
    {"288 dpi", nullptr, nullptr, "Xft.dpi:\t288\n", 300},
    {"no newline at the end", nullptr, nullptr, "Xft.dpi:\t192", 200},
    {"less than 96", nullptr, nullptr, "Xft.dpi:\t72\n", 100},
    {"not a number", nullptr, nullptr, "Xft.dpi:\tlarge\n", 100},
    {"beyond Windows' largest scale", nullptr, nullptr, "Xft.dpi:\t960\n",
     desktop_scale::kMostScale},
    {"GDK_SCALE", "2", nullptr, nullptr, 200},
    {"GDK_SCALE before Xft.dpi", "1", nullptr, "Xft.dpi:\t192\n", 100},
    {"GDK_SCALE 3 over 96 dpi", "3", nullptr, "Xft.dpi:\t96\n", 300},
    {"GDK_SCALE empty", "", nullptr, "Xft.dpi:\t192\n", 200},
    {"GDK_SCALE's whole part", "2.5", nullptr, nullptr, 200},
    {"GDK_SCALE not a number", "big", nullptr, "Xft.dpi:\t192\n", 100},
    {"GDK_SCALE zero", "0", nullptr, "Xft.dpi:\t192\n", 100},
    {"GDK_SCALE negative", "-2", nullptr, nullptr, 100},
    {"GDK_SCALE huge", "40", nullptr, nullptr, desktop_scale::kMostScale},
    {"GDK_SCALE with GDK_DPI_SCALE", "2", "0.75", nullptr, 150},
    {"GDK_DPI_SCALE alone", nullptr, "1.25", nullptr, 125},
    {"GDK_DPI_SCALE over Xft.dpi", nullptr, "1.5", "Xft.dpi:\t96\n", 150},
    {"GDK_DPI_SCALE empty", "2", "", nullptr, 200},
    {"GDK_DPI_SCALE not a number", "2", "big", nullptr, 200},
    {"GDK_DPI_SCALE below 1", nullptr, "0.5", nullptr, 100},
};

TEST(DesktopScaleTest, ScaleFromGdkScaleAndXftDpi) {
    for (const ScaleCase& c : kCases) {
        EXPECT_EQ(desktop_scale::scaleFrom(c.gdkScale, c.gdkDpiScale, c.resources), c.percent)
            << c.name;
    }
}

}  // namespace
