// The font calls of the Linux driver that the text is built from: font
// objects in a device context, and glyph outlines compiled into lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/render/render_window_suite.h"

namespace {

using render_test::Image;
using render_test::readBackBuffer;


HFONT boldFont() {
    return CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FF_DONTCARE | DEFAULT_PITCH, nullptr);
}

int litPixels(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += image.lit(x, y);
    return n;
}

class FontOutlineTest : public render_test::WindowSuite {
protected:
    void SetUp() override {
        ASSERT_NE(testWindow, nullptr);
        ASSERT_TRUE(testWindow->open);
        hdc = testWindow->window.hdc;
        base = glGenLists(4);
        ASSERT_NE(base, 0u);
        // 256 pixels per em, origin bottom left, looking down -z.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 4.0, 0.0, 3.0, -2.0, 2.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor3ub(255, 255, 255);
    }
    void TearDown() override {
        glDeleteLists(base, 4);
        if (font != nullptr) {
            SelectObject(hdc, nullptr);
            DeleteObject(font);
        }
    }

    // Names that no list holds: reserved, then given back.
    static GLuint freeNames() {
        const GLuint names = glGenLists(4);
        glDeleteLists(names, 4);
        return names;
    }

    void selectBold() {
        font = boldFont();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(SelectObject(hdc, font), nullptr);  // a fresh context holds no font
    }

    static Image drawList(GLuint list, float angleAboutY = 0.0f) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(2.0f, 1.0f, 0.0f);
        glRotatef(angleAboutY, 0.0f, 1.0f, 0.0f);
        glCallList(list);
        return readBackBuffer();
    }

    HDC hdc = nullptr;
    GLuint base = 0;
    HFONT font = nullptr;
};

TEST_F(FontOutlineTest, FailsWithoutAFontAndMakesNoLists) {
    GLYPHMETRICSFLOAT metrics[4] = {};
    const GLuint names = freeNames();
    EXPECT_EQ(wglUseFontOutlinesA(hdc, 'A', 4, names, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics), FALSE);
    for (GLuint i = 0; i < 4; ++i) EXPECT_FALSE(glIsList(names + i));
    EXPECT_EQ(metrics[0].gmfCellIncX, 0.0f);
    EXPECT_EQ(wglUseFontOutlinesA(nullptr, 'A', 4, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics), FALSE);
}

TEST_F(FontOutlineTest, RefusesWhatItCannotDo) {
    selectBold();
    GLYPHMETRICSFLOAT metrics[4] = {};
    struct Case {
        const char* label;
        FLOAT deviation;
        FLOAT extrusion;
        int format;
    } cases[] = {
        {"unknown format", 0.0f, 0.0f, 7},
        {"negative deviation", -0.1f, 0.0f, WGL_FONT_POLYGONS},
        {"negative extrusion", 0.0f, -1.0f, WGL_FONT_POLYGONS},
    };
    const GLuint names = freeNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(wglUseFontOutlinesA(hdc, 'A', 4, names, c.deviation, c.extrusion, c.format, metrics),
                  FALSE);
        EXPECT_FALSE(glIsList(names));
    }
}

// Selecting hands back what was selected before; a selected font is not
// deleted; objects that are not fonts are refused and change nothing.
TEST_F(FontOutlineTest, SelectionAndDeletionFollowThePlatform) {
    HFONT first = boldFont();
    HFONT second = boldFont();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SelectObject(hdc, first), nullptr);
    EXPECT_EQ(SelectObject(hdc, second), first);
    int notAFont = 0;
    EXPECT_EQ(SelectObject(hdc, &notAFont), nullptr);
    EXPECT_EQ(DeleteObject(second), FALSE);
    EXPECT_EQ(SelectObject(hdc, first), second);
    EXPECT_EQ(DeleteObject(second), TRUE);
    EXPECT_EQ(DeleteObject(second), FALSE);
    EXPECT_EQ(SelectObject(hdc, second), nullptr);  // deleted: no longer a font
    EXPECT_EQ(SelectObject(hdc, nullptr), first);
    EXPECT_EQ(DeleteObject(first), TRUE);
    EXPECT_EQ(DeleteObject(&notAFont), FALSE);
    EXPECT_EQ(SelectObject(nullptr, first), nullptr);
}

// Code 0x81 is undefined in Windows-1252: an empty list, zero metrics; its
// neighbours get their glyphs.
TEST_F(FontOutlineTest, UndefinedCodesCompileEmptyLists) {
    selectBold();
    GLYPHMETRICSFLOAT metrics[3] = {};
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 0x80, 3, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics), TRUE);
    for (GLuint i = 0; i < 3; ++i) EXPECT_TRUE(glIsList(base + i));
    EXPECT_GT(metrics[0].gmfCellIncX, 0.0f);  // euro sign
    EXPECT_EQ(metrics[1].gmfCellIncX, 0.0f);
    EXPECT_EQ(metrics[1].gmfBlackBoxX, 0.0f);
    EXPECT_GT(metrics[2].gmfCellIncX, 0.0f);  // low single quote
    EXPECT_EQ(litPixels(drawList(base + 1)), 0);
    EXPECT_GT(litPixels(drawList(base)), 500);
}

// The list ends with a translation by the advance, in em units.
TEST_F(FontOutlineTest, ListAdvancesTheOriginByTheGlyphAdvance) {
    selectBold();
    GLYPHMETRICSFLOAT metrics[1] = {};
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'W', 1, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics), TRUE);
    glLoadIdentity();
    glCallList(base);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], metrics[0].gmfCellIncX);
    EXPECT_EQ(m[13], 0.0f);
    EXPECT_EQ(m[14], 0.0f);
    glLoadIdentity();
}

// Seen edge-on a flat glyph is a line; an extruded one shows its depth.
TEST_F(FontOutlineTest, ExtrusionAddsDepth) {
    selectBold();
    GLYPHMETRICSFLOAT metrics[2] = {};
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'H', 1, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics), TRUE);
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'H', 1, base + 1, 0.0f, 0.5f, WGL_FONT_POLYGONS, metrics + 1),
              TRUE);
    const int flat = litPixels(drawList(base, 90.0f));
    const int deep = litPixels(drawList(base + 1, 90.0f));
    // 0.5 em deep and about 0.7 em tall at 256 pixels per em.
    EXPECT_LT(flat, 400);
    EXPECT_GT(deep, 0.8 * 0.5 * 0.7 * 256 * 256);
    EXPECT_EQ(metrics[0].gmfCellIncX, metrics[1].gmfCellIncX);
    // Face on, the extruded glyph covers what the flat one does.
    EXPECT_TRUE(drawList(base) == drawList(base + 1));
}

// WGL_FONT_LINES draws the contours: the rim of an 'I', not its inside.
TEST_F(FontOutlineTest, LineFormatDrawsTheContours) {
    selectBold();
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'I', 1, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, nullptr), TRUE);
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'I', 1, base + 1, 0.0f, 0.0f, WGL_FONT_LINES, nullptr), TRUE);
    const Image filled = drawList(base);
    const Image outline = drawList(base + 1);
    const int f = litPixels(filled), o = litPixels(outline);
    ASSERT_GT(f, 5000);
    EXPECT_GT(o, 300);
    EXPECT_LT(o, f / 8);
}

// The face is the one asked for: bold thickens the stem of an 'l', italic
// slants it, so that its black box grows wider than the upright stem.
TEST_F(FontOutlineTest, FaceHasTheWeightAndSlantAsked) {
    struct FaceCase {
        const char* label;
        int weight;
        BOOL italic;
        float blackBoxX;
    } cases[] = {
        {"regular", FW_NORMAL, FALSE, 0.0f},
        {"bold", FW_BOLD, FALSE, 0.0f},
        {"italic", FW_NORMAL, TRUE, 0.0f},
    };
    for (FaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        HFONT face = CreateFontA(-12, 0, 0, 0, c.weight, c.italic, FALSE, FALSE, ANSI_CHARSET,
                                 OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                 FF_DONTCARE | DEFAULT_PITCH, nullptr);
        ASSERT_NE(face, nullptr);
        SelectObject(hdc, face);
        GLYPHMETRICSFLOAT metrics[1] = {};
        EXPECT_EQ(wglUseFontOutlinesA(hdc, 'l', 1, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics),
                  TRUE);
        c.blackBoxX = metrics[0].gmfBlackBoxX;
        SelectObject(hdc, nullptr);
        DeleteObject(face);
    }
    const float regular = cases[0].blackBoxX;
    EXPECT_GT(regular, 0.0f);
    EXPECT_GT(cases[1].blackBoxX, regular * 1.2f) << "the bold stem is no thicker";
    EXPECT_GT(cases[2].blackBoxX, regular * 1.5f) << "the italic stem is upright";
}

// A coarser deviation makes fewer, longer segments: the curves of an 'O'
// need far fewer vertices at 0.05 em than at one design unit.
TEST_F(FontOutlineTest, DeviationSetsHowFinelyCurvesAreFollowed) {
    selectBold();
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'O', 1, base, 0.0f, 0.0f, WGL_FONT_LINES, nullptr), TRUE);
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'O', 1, base + 1, 0.05f, 0.0f, WGL_FONT_LINES, nullptr), TRUE);
    const Image fine = drawList(base);
    const Image coarse = drawList(base + 1);
    EXPECT_FALSE(fine == coarse);
    // Both stay within the deviation of the same outline: similar ink.
    const int a = litPixels(fine), b = litPixels(coarse);
    EXPECT_NEAR(a, b, a / 5);
}

// Where the line segments of a list land, in window pixels: the list run in
// feedback mode, as drawList places it.
struct Segment {
    double x0, y0, x1, y1;
};

std::vector<Segment> segmentsOf(GLuint list) {
    std::vector<GLfloat> buffer(1 << 18);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glLoadIdentity();
    glTranslatef(2.0f, 1.0f, 0.0f);
    glCallList(list);
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Segment> segments;
    if (used < 0) {
        ADD_FAILURE() << "the feedback buffer overflowed";
        return segments;
    }
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[i]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            segments.push_back({buffer[i + 1], buffer[i + 2], buffer[i + 3], buffer[i + 4]});
            i += 5;
        } else {
            ADD_FAILURE() << "feedback token " << token << " in a list of lines";
            break;
        }
    }
    return segments;
}

double distanceToSegment(double x, double y, const Segment& s) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0.0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / lengthSquared : 0.0;
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

// The deviation bounds how far the flattened contour may stray from the
// glyph's curves. Followed to within one design unit, the contour's points
// lie on the curves: none may be farther from the coarse contour than the
// deviation (256 pixels per em here).
TEST_F(FontOutlineTest, ContoursStayWithinTheDeviationOfTheCurves) {
    selectBold();
    for (const char code : {'O', 'S', 'e', '@'}) {
        ASSERT_EQ(wglUseFontOutlinesA(hdc, static_cast<DWORD>(code), 1, base, 0.0f, 0.0f,
                                      WGL_FONT_LINES, nullptr),
                  TRUE);
        const std::vector<Segment> curve = segmentsOf(base);
        ASSERT_GT(curve.size(), 40u);
        for (const float deviation : {0.004f, 0.01f, 0.03f}) {
            SCOPED_TRACE(::testing::Message() << "'" << code << "' at a deviation of " << deviation);
            ASSERT_EQ(wglUseFontOutlinesA(hdc, static_cast<DWORD>(code), 1, base + 1, deviation,
                                          0.0f, WGL_FONT_LINES, nullptr),
                      TRUE);
            const std::vector<Segment> coarse = segmentsOf(base + 1);
            ASSERT_FALSE(coarse.empty());
            ASSERT_LT(coarse.size(), curve.size());
            double farthest = 0.0;
            for (const Segment& point : curve) {
                double nearest = 1e9;
                for (const Segment& s : coarse)
                    nearest = std::min(nearest, distanceToSegment(point.x0, point.y0, s));
                farthest = std::max(farthest, nearest);
            }
            EXPECT_LE(farthest / 256.0, deviation * 1.001) << "em from the coarse contour";
        }
    }
}

// Codes are Windows-1252, a single byte: above 0xFF there is no character,
// whatever glyph the face has for that number as a code point (U+0100,
// the U+0152 of the code page's 0x8C, the euro's U+20AC).
TEST_F(FontOutlineTest, CodesAboveTheCodePageCompileEmptyLists) {
    selectBold();
    for (const DWORD code : {0xFFu, 0x100u, 0x152u, 0x20ACu}) {
        SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << code);
        GLYPHMETRICSFLOAT metrics = {};
        ASSERT_EQ(wglUseFontOutlinesA(hdc, code, 1, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, &metrics),
                  TRUE);
        EXPECT_TRUE(glIsList(base));
        const bool inThePage = code <= 0xFF;
        EXPECT_EQ(metrics.gmfCellIncX > 0.0f, inThePage);
        EXPECT_EQ(litPixels(drawList(base)) > 500, inThePage);
    }
    // A run across the end of the page: its last code has its glyph, the
    // rest none.
    GLYPHMETRICSFLOAT run[3] = {};
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 0xFE, 3, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, run), TRUE);
    EXPECT_GT(run[0].gmfCellIncX, 0.0f);
    EXPECT_GT(run[1].gmfCellIncX, 0.0f);
    EXPECT_EQ(run[2].gmfCellIncX, 0.0f);
    EXPECT_EQ(litPixels(drawList(base + 2)), 0);
}

// The upper half of Windows-1252 to its end: every code has its glyph but the
// five the code page leaves undefined.
TEST_F(FontOutlineTest, EveryDefinedCodeOfTheUpperHalfHasItsGlyph) {
    selectBold();
    constexpr DWORD kFirst = 0x80;
    constexpr DWORD kCount = 0x80;
    const GLuint lists = glGenLists(kCount);
    ASSERT_NE(lists, 0u);
    GLYPHMETRICSFLOAT metrics[kCount] = {};
    ASSERT_EQ(wglUseFontOutlinesA(hdc, kFirst, kCount, lists, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics),
              TRUE);
    glDeleteLists(lists, kCount);
    for (DWORD code = kFirst; code < kFirst + kCount; ++code) {
        const bool undefined =
            code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
        EXPECT_EQ(metrics[code - kFirst].gmfCellIncX > 0.0f, !undefined) << "code " << code;
    }
}

struct Box {
    int left = -1, bottom = -1, right = -1, top = -1;  // lit pixels, inclusive
};

Box litBox(const Image& image) {
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (!image.lit(x, y)) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            if (box.right < 0 || x > box.right) box.right = x;
            if (box.bottom < 0 || y < box.bottom) box.bottom = y;
            if (box.top < 0 || y > box.top) box.top = y;
        }
    return box;
}

// The metrics describe the glyph that is drawn: its black box, placed at its
// origin, is where the ink is (drawn at (2, 1) em, 256 pixels per em). A
// 'g' has a descender and is taller than wide; a '-' is wider than tall.
TEST_F(FontOutlineTest, MetricsDescribeTheDrawnGlyph) {
    selectBold();
    for (const char code : {'g', '-', 'W', 'I'}) {
        SCOPED_TRACE(std::string(1, code));
        GLYPHMETRICSFLOAT metrics = {};
        ASSERT_EQ(wglUseFontOutlinesA(hdc, static_cast<DWORD>(code), 1, base, 0.0f, 0.0f,
                                      WGL_FONT_POLYGONS, &metrics),
                  TRUE);
        const Image drawn = drawList(base);
        const Box ink = litBox(drawn);
        ASSERT_GE(ink.left, 0);
        const double left = (2.0 + metrics.gmfptGlyphOrigin.x) * 256.0;
        const double top = (1.0 + metrics.gmfptGlyphOrigin.y) * 256.0;
        EXPECT_NEAR(ink.left, left, 2.0);
        EXPECT_NEAR(ink.right + 1, left + metrics.gmfBlackBoxX * 256.0, 2.0);
        EXPECT_NEAR(ink.top + 1, top, 2.0);
        EXPECT_NEAR(ink.bottom, top - metrics.gmfBlackBoxY * 256.0, 2.0);
        // The bars are rectangles: their ink fills the box.
        if (code == '-' || code == 'I') {
            EXPECT_GT(litPixels(drawn), 0.97 * (ink.right + 1 - ink.left) * (ink.top + 1 - ink.bottom));
        }
    }
}

// Edge on, an extruded glyph reaches from its face at z = 0 back to z =
// -extrusion, in filled and line form alike; the line form draws the back
// contours there, over the glyph's whole height.
TEST_F(FontOutlineTest, ExtrusionReachesBackByItsDepth) {
    selectBold();
    for (const int format : {WGL_FONT_POLYGONS, WGL_FONT_LINES}) {
        SCOPED_TRACE(format == WGL_FONT_LINES ? "lines" : "polygons");
        GLYPHMETRICSFLOAT metrics = {};
        ASSERT_EQ(wglUseFontOutlinesA(hdc, 'I', 1, base, 0.0f, 0.5f, format, &metrics), TRUE);
        // Turned by 90 degrees about y, z = 0 lies at x = 2 em and z = -0.5 at 1.5 em.
        const Image side = drawList(base, 90.0f);
        const Box ink = litBox(side);
        EXPECT_NEAR(ink.left, 1.5 * 256.0, 2.0);
        EXPECT_NEAR(ink.right + 1, 2.0 * 256.0, 2.0);
        int rowsAtTheBack = 0;
        for (int y = 0; y < side.height; ++y) {
            bool lit = false;
            for (int x = 382; x <= 386; ++x) lit = lit || side.lit(x, y);
            rowsAtTheBack += lit;
        }
        EXPECT_GT(rowsAtTheBack, 0.9 * metrics.gmfBlackBoxY * 256.0);
    }
}

// An extruded glyph lit by a white light on the viewer's side, nearest
// surfaces in front: what faces the viewer is lit, what faces away is black.
class LitGlyphTest : public FontOutlineTest {
protected:
    static Image litFromTheViewer(GLuint list, float angleAboutY) {
        glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
        const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
        const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
        const GLfloat towardsTheViewer[] = {0.0f, 0.0f, 1.0f, 0.0f};
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, towardsTheViewer);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        const Image image = drawList(list, angleAboutY);
        glPopAttrib();
        return image;
    }
};

// From behind the back face is seen, and from the side the walls: each faces
// outwards, so the light lights all of the glyph's outline, as unlit.
TEST_F(LitGlyphTest, FacesAndWallsOfAnExtrudedGlyphFaceOutwards) {
    selectBold();
    ASSERT_EQ(wglUseFontOutlinesA(hdc, 'H', 1, base, 0.0f, 0.5f, WGL_FONT_POLYGONS, nullptr), TRUE);
    for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE("turned by " + std::to_string(angle));
        const int silhouette = litPixels(drawList(base, angle));
        ASSERT_GT(silhouette, 1000);
        EXPECT_GT(litPixels(litFromTheViewer(base, angle)), silhouette * 9 / 10);
    }
}

}  // namespace
