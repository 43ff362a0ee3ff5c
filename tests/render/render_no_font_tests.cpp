// Frames drawn where no outline font is installed (fontconfig knows none):
// the text display is missing, and everything else looks as it always does.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/frame.h"
#include "render/text.h"
#include "tests/render/render_window_suite.h"

namespace {

using render_test::Image;
using render_test::readBackBuffer;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A grid line's pixel: the brightest near the floor line y = 3, between the
// lines x = -11 and -10, in the start view.
Rgb gridPixel(const Image& image) {
    const render_test::Pixel at = render_test::projectWorld(-10.5, 3, 0);
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    Rgb best{0, 0, 0};
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const std::uint8_t* p = image.at(cx + dx, cy + dy);
            if (p[0] + p[1] + p[2] > best.r + best.g + best.b) best = {p[0], p[1], p[2]};
        }
    }
    return best;
}

class FrameWithoutFont : public render_test::WindowSuite {};

TEST_F(FrameWithoutFont, GridKeepsItsColourInEveryFrame) {
    // The glyphs could not be made: every advance is 0.
    ASSERT_EQ(glyphMetrics[static_cast<unsigned char>('A')].gmfCellIncX, 0.0f);

    // The first frame of a context starts from GL's defaults; every later one
    // from what the frame before it left.
    drawScene();
    const Image first = readBackBuffer();
    drawScene();
    const Image second = readBackBuffer();
    drawScene();
    const Image third = readBackBuffer();

    const Rgb line = gridPixel(first);
    EXPECT_GT(line.r, 150) << line.r << " " << line.g << " " << line.b;
    EXPECT_EQ(line.r, line.g);
    EXPECT_EQ(line.g, line.b);
    const Rgb later = gridPixel(second);
    EXPECT_EQ(later, line) << "second frame's grid: " << later.r << " " << later.g << " " << later.b
                           << ", first frame's: " << line.r << " " << line.g << " " << line.b;
    // drawScene moves nothing: the frames are the same.
    EXPECT_TRUE(second == first);
    EXPECT_TRUE(third == first);
}

// A build that fails leaves no advances behind of a context whose glyphs
// were made, which the text would otherwise be placed by.
TEST_F(FrameWithoutFont, AFailedBuildLeavesNoAdvancesOfAnEarlierOne) {
    glyphMetrics[static_cast<unsigned char>('A')].gmfCellIncX = 0.7f;
    freeOutlineFont();
    buildOutlineFont(testWindow->window);
    EXPECT_EQ(glyphMetrics[static_cast<unsigned char>('A')].gmfCellIncX, 0.0f);
}

}  // namespace
