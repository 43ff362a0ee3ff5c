// The glyph outline code on outlines made here, so that curves the system's
// fonts may not have (cubic ones: OpenType/CFF faces) are followed as well:
// the contour, flattened in line mode, read back through GL feedback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/outline/font_outline.h"
#include "tests/render/render_window_suite.h"

namespace {

// One closed contour in a 1000-unit em, mapped 1:1 into window pixels.
struct Glyph {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
};

struct Point {
    double x, y;
};

// The glyph compiled at 1 window pixel per design unit, turned about x by
// `tilt` degrees, as GL feedback (GL_2D) returns it.
std::vector<GLfloat> feedback(Glyph glyph, const font_outline::OutlineRequest& request,
                              float tilt = 0.0f) {
    short last = static_cast<short>(glyph.points.size() - 1);
    FT_GlyphSlotRec slot = {};
    slot.format = FT_GLYPH_FORMAT_OUTLINE;
    slot.outline.n_contours = 1;
    slot.outline.n_points = static_cast<short>(glyph.points.size());
    slot.outline.points = glyph.points.data();
    slot.outline.tags = glyph.tags.data();
    slot.outline.contours = &last;
    FT_FaceRec face = {};
    face.units_per_EM = 1000;
    face.glyph = &slot;

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, viewport[2] / 1000.0, 0.0, viewport[3] / 1000.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(tilt, 1.0f, 0.0f, 0.0f);
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    GLYPHMETRICSFLOAT metrics = {};
    font_outline::compileLoadedGlyph(&face, request, metrics);
    const GLint used = glRenderMode(GL_RENDER);
    glLoadIdentity();
    EXPECT_GE(used, 0) << "the feedback buffer overflowed";
    buffer.resize(used > 0 ? static_cast<std::size_t>(used) : 0);
    return buffer;
}

// The contour in line mode: the first point of every segment.
std::vector<Point> flattened(const Glyph& glyph, double deviationUnits) {
    const std::vector<GLfloat> buffer = feedback(glyph, {deviationUnits, 0.0, true});
    std::vector<Point> points;
    for (std::size_t i = 0; i + 5 <= buffer.size(); i += 5) {
        EXPECT_TRUE(buffer[i] == GL_LINE_TOKEN || buffer[i] == GL_LINE_RESET_TOKEN);
        points.push_back({buffer[i + 1], buffer[i + 2]});
    }
    return points;
}

double distanceToPolygon(const Point& p, const std::vector<Point>& polygon) {
    double nearest = 1e9;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double squared = dx * dx + dy * dy;
        double t = squared > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return nearest;
}

using OutlineTest = render_test::WindowSuite;

// An arch, one quadratic or one cubic curve closed by a straight line: at
// every deviation the flattened contour stays within it of the curve, and
// a finer deviation takes more segments.
TEST_F(OutlineTest, CurvesStayWithinTheDeviation) {
    struct Case {
        const char* what;
        Glyph glyph;
        int curveOrder;  // 2 quadratic, 3 cubic
    };
    const Case cases[] = {
        {"quadratic", {{{100, 100}, {500, 900}, {900, 100}}, {FT_CURVE_TAG_ON, FT_CURVE_TAG_CONIC, FT_CURVE_TAG_ON}}, 2},
        {"cubic",
         {{{100, 100}, {100, 900}, {900, 900}, {900, 100}},
          {FT_CURVE_TAG_ON, FT_CURVE_TAG_CUBIC, FT_CURVE_TAG_CUBIC, FT_CURVE_TAG_ON}},
         3},
    };
    for (const Case& c : cases) {
        std::size_t previousCount = 0;
        for (const double deviation : {20.0, 5.0, 1.0}) {
            SCOPED_TRACE(::testing::Message() << c.what << " at a deviation of " << deviation);
            const std::vector<Point> contour = flattened(c.glyph, deviation);
            ASSERT_GE(contour.size(), 3u);
            EXPECT_GT(contour.size(), previousCount);
            previousCount = contour.size();
            double farthest = 0.0;
            const std::vector<FT_Vector>& p = c.glyph.points;
            for (int k = 0; k <= 1000; ++k) {
                const double t = k / 1000.0, s = 1.0 - t;
                Point on;
                if (c.curveOrder == 2) {
                    on = {s * s * p[0].x + 2 * s * t * p[1].x + t * t * p[2].x,
                          s * s * p[0].y + 2 * s * t * p[1].y + t * t * p[2].y};
                } else {
                    on = {s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x +
                              t * t * t * p[3].x,
                          s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y +
                              t * t * t * p[3].y};
                }
                farthest = std::max(farthest, distanceToPolygon(on, contour));
            }
            // Feedback coordinates are window pixels, one per design unit.
            EXPECT_LE(farthest, deviation * 1.001);
        }
    }
}

// An extruded square, turned a quarter about x: its faces and its left and
// right walls are seen edge on, its top and bottom walls whole, the bottom
// one from the segment that closes the contour.
TEST_F(OutlineTest, WallsCloseEveryContour) {
    const Glyph square = {{{100, 100}, {100, 900}, {900, 900}, {900, 100}},
                          {FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON}};
    const std::vector<GLfloat> buffer = feedback(square, {1.0, 0.2, false}, 90.0f);
    double area = 0.0;
    for (std::size_t i = 0; i < buffer.size();) {
        ASSERT_EQ(buffer[i], GL_POLYGON_TOKEN);
        const std::size_t n = static_cast<std::size_t>(buffer[i + 1]);
        const GLfloat* v = &buffer[i + 2];
        double twice = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t j = (k + 1) % n;
            twice += v[2 * k] * v[2 * j + 1] - v[2 * j] * v[2 * k + 1];
        }
        area += std::fabs(twice) / 2.0;
        i += 2 + 2 * n;
    }
    // Two walls of 800 x 200 pixels.
    EXPECT_NEAR(area, 2 * 800.0 * 200.0, 100.0);
}

// Codes are Windows-1252: its own characters at 0x80 to 0x9F (0 where it
// defines none), Latin-1 elsewhere, nothing above one byte.
TEST(Windows1252, CodesGiveTheCodePagesCharacters) {
    const unsigned long upper[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    for (unsigned long code = 0x80; code <= 0x9F; ++code) {
        EXPECT_EQ(font_outline::unicodeFromWindows1252(code), upper[code - 0x80]) << std::hex << code;
    }
    for (const unsigned long code : {0x20ul, 0x7Ful, 0xA0ul, 0xE4ul, 0xFFul}) {
        EXPECT_EQ(font_outline::unicodeFromWindows1252(code), code) << std::hex << code;
    }
    EXPECT_EQ(font_outline::unicodeFromWindows1252(0x100), 0u);
}

}  // namespace
