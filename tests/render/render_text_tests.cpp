// Outline-font text on a real GL context: what drawText3D leaves behind and
// what it puts into the back buffer.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "render/text.h"
#include "tests/render/render_window_suite.h"

namespace {

using render_test::Image;
using render_test::readBackBuffer;


struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Ink inkOf(const Image& image, int fromY = 0, int toY = -1) {
    if (toY < 0) toY = image.height;
    Ink ink;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!image.lit(x, y)) continue;
            ++ink.count;
            if (x < ink.minX) ink.minX = x;
            if (x > ink.maxX) ink.maxX = x;
            if (y < ink.minY) ink.minY = y;
            if (y > ink.maxY) ink.maxY = y;
        }
    }
    return ink;
}

class TextTest : public render_test::WindowSuite {
protected:
    // pixelsPerEm pixels for one unit of model-view space, origin bottom left.
    void SetUp() override {
        ASSERT_NE(testWindow, nullptr);
        ASSERT_TRUE(testWindow->open);
        setScale(64);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor3ub(255, 255, 255);
        glListBase(0);
    }
    void TearDown() override { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }

    static void setScale(int pixelsPerEm) {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, static_cast<double>(viewport[2]) / pixelsPerEm, 0.0,
                static_cast<double>(viewport[3]) / pixelsPerEm, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    template <typename Draw>
    static Image drawn(Draw draw) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        return readBackBuffer();
    }

    static void modelView(float out[16]) { glGetFloatv(GL_MODELVIEW_MATRIX, out); }
};

TEST_F(TextTest, NullFormatDrawsNothingAndLeavesTheMatrix) {
    glTranslatef(2.0f, 3.0f, 0.25f);
    float before[16], after[16];
    modelView(before);
    const char* none = nullptr;
    const Image image = drawn([&] { drawText3D(8.0f, 6.0f, 0.0f, none); });
    modelView(after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << "element " << i;
    EXPECT_EQ(inkOf(image).count, 0);
}

struct MatrixCase {
    const char* label;
    void (*draw)();
    float tolerance;  // the glyph translations are rounded to float, one per glyph
};

std::string longText(std::size_t length, char c) { return std::string(length, c); }

TEST_F(TextTest, ModelViewMatrixIsAsBeforeAfterEveryCall) {
    const MatrixCase cases[] = {
        {"empty text", [] { drawText3D(5.0f, 4.0f, 0.0f, "%s", ""); }, 1e-6f},
        {"label", [] { drawText3D(5.0f, 4.0f, 0.0f, "Material:"); }, 1e-5f},
        {"numbers",
         [] { drawText3D(32.0f, 20.0f, -60.0f, "Position:(%.2f, %.2f, %.2f)", -20.0, 0.0, 1.1); },
         1e-5f},
        {"code 255", [] { drawText3D(5.0f, 4.0f, 0.5f, "a\xff" "b"); }, 1e-5f},
        {"upper codes", [] { drawText3D(5.0f, 4.0f, 0.0f, "\xe4\xf6\xfc\xdf\x80"); }, 1e-5f},
        // 255 glyphs, 240 em: float steps of about 1.5e-5 each add up.
        {"cut at 255", [] { drawText3D(5.0f, 4.0f, 0.0f, "%s", longText(400, 'W').c_str()); }, 1e-3f},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.label);
        glLoadIdentity();
        glTranslatef(3.0f, 4.0f, -0.5f);
        glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
        glScalef(0.5f, 0.5f, 0.5f);
        float before[16], after[16];
        modelView(before);
        c.draw();
        modelView(after);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(before[i], after[i], c.tolerance) << "element " << i;
    }
}

// Two rows right-aligned at the same x, both ending in ')': their last
// glyphs must land on the same pixels whatever comes before them.
TEST_F(TextTest, TextsOfDifferentLengthEndAtTheSameColumn) {
    const float right = 15.0f;
    const Image image = drawn([&] {
        drawText3D(right, 2.0f, 0.0f, "Kollision:(0.00, 0.00, -0.10)");
        drawText3D(right, 6.0f, 0.0f, "(1)");
    });
    const Ink lower = inkOf(image, 0, 4 * 64);
    const Ink upper = inkOf(image, 4 * 64, image.height);
    ASSERT_GT(lower.count, 0);
    ASSERT_GT(upper.count, 0);
    EXPECT_NEAR(lower.maxX, upper.maxX, 1);
    // The ink ends inside the right edge, by no more than a side bearing.
    EXPECT_LT(lower.maxX, right * 64);
    EXPECT_GT(lower.maxX, right * 64 - 0.25f * 64);
    EXPECT_LT(upper.minX, lower.maxX);
    EXPECT_LT(lower.minX, upper.minX);
}

TEST_F(TextTest, Code255DrawsNothingAndAddsNoWidth) {
    const GLYPHMETRICSFLOAT& m = glyphMetrics[255];
    EXPECT_EQ(m.gmfCellIncX, 0.0f);
    EXPECT_EQ(m.gmfBlackBoxX, 0.0f);
    EXPECT_EQ(m.gmfBlackBoxY, 0.0f);
    EXPECT_EQ(inkOf(drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "\xff\xff\xff"); })).count, 0);

    const Image plain = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "ab"); });
    const Image marked = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "a\xff" "b\xff"); });
    EXPECT_GT(inkOf(plain).count, 0);
    EXPECT_TRUE(plain == marked);
}

// Codes 128 to 254 are Windows-1252: their own glyphs and advances; the few
// codes the code page leaves undefined have neither.
TEST_F(TextTest, UpperCodesAreWindows1252) {
    const Image a = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "a"); });
    const Image aUmlaut = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "\xe4"); });
    const Image euro = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "\x80"); });
    EXPECT_GT(inkOf(aUmlaut).count, inkOf(a).count);  // the dots
    EXPECT_FALSE(a == aUmlaut);
    EXPECT_GT(inkOf(euro).count, 0);
    EXPECT_GT(glyphMetrics[0xE4].gmfCellIncX, 0.0f);
    EXPECT_GT(glyphMetrics[0x80].gmfCellIncX, 0.0f);
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        SCOPED_TRACE(undefined);
        EXPECT_EQ(glyphMetrics[undefined].gmfCellIncX, 0.0f);
    }
}

TEST_F(TextTest, ListBaseSetBeforeIsInForceAfter) {
    glListBase(1234);
    drawText3D(8.0f, 6.0f, 0.0f, "Zeit in Sekunden: %.2f", 0.0);
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(base, 1234);
    glListBase(0);
}

// Advances in em: a wide capital, a narrow lower case, a space, a bold face.
TEST_F(TextTest, AdvancesAreSensible) {
    const float w = glyphMetrics['W'].gmfCellIncX;
    const float i = glyphMetrics['i'].gmfCellIncX;
    EXPECT_GT(i, 0.1f);
    EXPECT_GT(w, 2.0f * i);
    EXPECT_LT(w, 1.2f);
    EXPECT_GT(glyphMetrics[' '].gmfCellIncX, 0.1f);
    EXPECT_EQ(glyphMetrics['W'].gmfCellIncY, 0.0f);
    // The black box of 'W' lies inside its cell and above the baseline.
    EXPECT_GT(glyphMetrics['W'].gmfBlackBoxX, 0.5f * w);
    EXPECT_LE(glyphMetrics['W'].gmfBlackBoxX, w + 0.05f);
    EXPECT_NEAR(glyphMetrics['W'].gmfptGlyphOrigin.y, glyphMetrics['W'].gmfBlackBoxY, 0.01f);

    const Image wide = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "W"); });
    const Image narrow = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "i"); });
    const Ink wi = inkOf(wide), ni = inkOf(narrow);
    EXPECT_GT(wi.maxX - wi.minX, 2 * (ni.maxX - ni.minX));
    // One em is 64 pixels here: a capital stands about 0.7 em tall.
    EXPECT_NEAR(wi.maxY - wi.minY, 0.7f * 64, 6);
}

// In polygon line mode (the wireframe view) a glyph shows the edges of its
// polygons: thin lines on the glyph, its inside left open. A plain 'I' is a
// rectangle of two triangles: its outline and one diagonal.
TEST_F(TextTest, LineModeDrawsOnlyGlyphEdges) {
    setScale(256);
    const Image filled = drawn([] { drawText3D(2.5f, 0.5f, 0.0f, "I"); });
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const Image edges = drawn([] { drawText3D(2.5f, 0.5f, 0.0f, "I"); });
    const Ink f = inkOf(filled), e = inkOf(edges);
    ASSERT_GT(f.count, 1000);
    ASSERT_GT(e.count, 100);
    EXPECT_LT(e.count, f.count / 8);
    // Well inside the filled glyphs (three pixels from any unlit one) most
    // pixels stay dark.
    int inside = 0, litInside = 0;
    for (int y = 3; y + 3 < filled.height; ++y) {
        for (int x = 3; x + 3 < filled.width; ++x) {
            bool deep = true;
            for (int d = -3; d <= 3 && deep; ++d) {
                deep = filled.lit(x + d, y) && filled.lit(x, y + d);
            }
            if (!deep) continue;
            ++inside;
            litInside += edges.lit(x, y);
        }
    }
    ASSERT_GT(inside, 500);
    EXPECT_LT(litInside, inside / 8);
    // Every edge pixel lies on the filled glyph or right next to it.
    for (int y = 1; y + 1 < edges.height; ++y) {
        for (int x = 1; x + 1 < edges.width; ++x) {
            if (!edges.lit(x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = filled.lit(x + dx, y + dy);
            ASSERT_TRUE(near) << "edge pixel off the glyph at " << x << ", " << y;
        }
    }
}

TEST_F(TextTest, TextLongerThanTheBufferIsCutAt255Characters) {
    setScale(8);
    const std::string cut = longText(255, 'i');
    const std::string shorter = longText(254, 'i');
    const std::string tooLong = longText(300, 'i');
    const Image ofCut = drawn([&] { drawText3D(100.0f, 40.0f, 0.0f, "%s", cut.c_str()); });
    const Image ofLong = drawn([&] { drawText3D(100.0f, 40.0f, 0.0f, "%s", tooLong.c_str()); });
    const Image ofShorter = drawn([&] { drawText3D(100.0f, 40.0f, 0.0f, "%s", shorter.c_str()); });
    EXPECT_TRUE(ofCut == ofLong);
    EXPECT_FALSE(ofCut == ofShorter);
}

// The lists are freed once: names given out after that (to the lists of the
// next window's context, which count from 1 as well) are not the font's to
// delete when shutting down frees again.
TEST_F(TextTest, FreeingAgainLeavesListsMadeSinceUnderTheSameNames) {
    const GLuint base = fontListBase;
    ASSERT_NE(base, 0u);
    ASSERT_TRUE(glIsList(base + 'W'));
    freeOutlineFont();
    EXPECT_FALSE(glIsList(base + 'W'));
    for (GLuint code : {0u, static_cast<GLuint>('W'), 255u}) {
        glNewList(base + code, GL_COMPILE);
        glEndList();
    }
    freeOutlineFont();
    for (GLuint code : {0u, static_cast<GLuint>('W'), 255u}) {
        EXPECT_TRUE(glIsList(base + code)) << "list " << base + code << " deleted by the second free";
    }
    glDeleteLists(base, 256);
    buildOutlineFont(testWindow->window);
    ASSERT_TRUE(glIsList(fontListBase + 'W'));
}

// A German desktop writes 1,50; the text display must still read 1.50.
TEST_F(TextTest, NumbersUseADecimalPointInAnyLocale) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no German locale here (LOCPATH not prepared)";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    const std::string localised = probe;
    const Image formatted = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "%.2f", 1.5); });
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(localised, "1,50");
    const Image point = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "1.50"); });
    const Image comma = drawn([] { drawText3D(8.0f, 6.0f, 0.0f, "1,50"); });
    EXPECT_TRUE(formatted == point);
    EXPECT_FALSE(formatted == comma);
}

}  // namespace
