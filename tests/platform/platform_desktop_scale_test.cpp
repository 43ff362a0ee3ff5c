// The desktop's scale as the Linux driver reads it from GDK_SCALE and the X
// server's resource database; no display needed.
#include <gtest/gtest.h>

#include "platform/sdl/desktop_scale.h"

namespace {

struct ScaleCase {
    const char* name;
    const char* gdkScale;   // null: unset
    const char* resources;  // RESOURCE_MANAGER's text, null: none on the root
    int factor;
};

// What GTK programs on the same desktop would be scaled by.
const ScaleCase kCases[] = {
    {"nothing set", nullptr, nullptr, 1},
    {"no Xft.dpi among the resources", nullptr, "Xcursor.size:\t24\n*background:\tgrey\n", 1},
    {"96 dpi", nullptr, "Xft.dpi:\t96\n", 1},
    {"144 dpi stays whole", nullptr, "Xft.dpi:\t144\n", 1},
    {"192 dpi", nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
    {"192 written with a fraction", nullptr, "Xft.dpi: 191.9\n", 2},
    {"288 dpi", nullptr, "Xft.dpi:\t288\n", 3},
    {"no newline at the end", nullptr, "Xft.dpi:\t192", 2},
    {"less than 96", nullptr, "Xft.dpi:\t72\n", 1},
    {"not a number", nullptr, "Xft.dpi:\tlarge\n", 1},
    {"beyond Windows' largest scale", nullptr, "Xft.dpi:\t960\n", desktop_scale::kMostFactor},
    {"GDK_SCALE", "2", nullptr, 2},
    {"GDK_SCALE before Xft.dpi", "1", "Xft.dpi:\t192\n", 1},
    {"GDK_SCALE 3 over 96 dpi", "3", "Xft.dpi:\t96\n", 3},
    {"GDK_SCALE empty", "", "Xft.dpi:\t192\n", 2},
    {"GDK_SCALE's whole part", "2.5", nullptr, 2},
    {"GDK_SCALE not a number", "big", "Xft.dpi:\t192\n", 1},
    {"GDK_SCALE zero", "0", "Xft.dpi:\t192\n", 1},
    {"GDK_SCALE negative", "-2", nullptr, 1},
    {"GDK_SCALE huge", "40", nullptr, desktop_scale::kMostFactor},
};

TEST(DesktopScaleTest, FactorFromGdkScaleAndXftDpi) {
    for (const ScaleCase& c : kCases) {
        EXPECT_EQ(desktop_scale::factorFrom(c.gdkScale, c.resources), c.factor) << c.name;
    }
}

}  // namespace
