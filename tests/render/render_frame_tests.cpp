// Whole frames of drawScene on a real GL context at 1024 x 768, checked in
// the back buffer before any swap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "physics/ball_system.h"
#include "render/frame.h"
#include "render/gl_setup.h"
#include "render/text.h"
#include "scene/arcball.h"
#include "scene/settings.h"
#include "tests/render/render_window_suite.h"

namespace {

using render_test::Image;
using render_test::readBackBuffer;
using render_test::Pixel;
using render_test::project;
using render_test::projectWorld;


enum class Colour { Dark, White, Red, Yellow, Green, Other };

Colour classify(const std::uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    if (r < 40 && g < 40 && b < 40) return Colour::Dark;
    if (r > 150 && g > 150 && b > 150) return Colour::White;
    if (r > 80 && g < r / 3 && b < r / 3) return Colour::Red;
    if (r > 80 && g > 80 && b < r / 3 && b < g / 3 && std::abs(r - g) < (r + g) / 6) return Colour::Yellow;
    if (g > 150 && r < 60 && b < 60) return Colour::Green;
    return Colour::Other;
}

int count(const Image& image, Colour colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += classify(image.at(x, y)) == colour;
    return n;
}

// The colour of a thin line crossing a small window of pixels: its most
// saturated pixel decides.
Colour lineColourNear(const Image& image, int x, int y, int radius) {
    Colour best = Colour::Dark;
    int bestStrength = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const std::uint8_t* p = image.at(x + dx, y + dy);
            const int strength = p[0] + p[1] + p[2];
            if (strength > bestStrength) {
                bestStrength = strength;
                best = classify(p);
            }
        }
    }
    return best;
}

const Matrix4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

class FrameTest : public render_test::WindowSuite {
protected:
    void SetUp() override {
        ASSERT_NE(testWindow, nullptr);
        ASSERT_TRUE(testWindow->open);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        ASSERT_EQ(viewport[2], 1024);
        ASSERT_EQ(viewport[3], 768);
        savedSettings = sceneSettings;
        ASSERT_NE(ballSystem, nullptr);
        ball = ballSystem->balls[0];
        savedBall = *ball;
        sceneTransform = kIdentity;
        sceneSettings.editing = false;
        sceneSettings.wireframe = false;
        setPolygonMode(GL_FILL);
        // Out of the way of the grid and the text: lower right, in front of
        // the floor, moving right, its contact marker hidden.
        placeBall({5.0f, -5.5f, 1.0f}, {8.0f, 0.0f, 0.0f}, 1.0f);
        ball->lastContact = kNoContact;
    }
    void TearDown() override {
        sceneSettings = savedSettings;
        *ball = savedBall;
        sceneTransform = kIdentity;
        setPolygonMode(GL_FILL);
    }

    static void setPolygonMode(GLenum mode) {
        glPolygonMode(GL_FRONT, mode);
        glPolygonMode(GL_BACK, mode);
    }

    // The ball and the editor's start state agree, so editing shows the same.
    void placeBall(Vector3 position, Vector3 velocity, float radius) {
        ball->position = position;
        ball->velocity = velocity;
        ball->radius = radius;
        sceneSettings.setupPosition = position;
        sceneSettings.setupVelocity = velocity;
        sceneSettings.setupRadius = radius;
        sceneSettings.setupMass = ball->mass;
    }

    static Image frame() {
        drawScene();
        return readBackBuffer();
    }

    SceneSettings savedSettings{};
    Ball savedBall{};
    Ball* ball = nullptr;
};

// Rows of the text block, from the baseline up by most of an x-height, in
// eye units at depth 60: rows 1 to 7 from y = 23 down, 8 beside 7, then 16
// and 15.
struct Band {
    int y0;
    int y1;
};
Band hudRow(int row) {
    const double baseline = row <= 7 ? 24.0 - row : 25.0 - row;
    return {static_cast<int>(project(0, baseline + 0.05, -60).y) + 1,
            static_cast<int>(project(0, baseline + 0.5, -60).y)};
}
const int kHudLeft = static_cast<int>(project(14.0, 0, -60).x);
const int kHudRight = static_cast<int>(project(32.0, 0, -60).x) + 2;

TEST_F(FrameTest, GridLinesLandWhereTheProjectionPutsThem) {
    const Image image = frame();
    // A row between two horizontal lines (y = -10.5) crosses the vertical
    // lines x = -6..6; a column between two vertical lines (x = -10.5)
    // crosses the horizontal lines y = -6..6.
    const int row = static_cast<int>(projectWorld(0, -10.5, 0).y);
    const int column = static_cast<int>(projectWorld(-10.5, 0, 0).x);
    for (int k = -6; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const Pixel vertical = projectWorld(k, -10.5, 0);
        const Pixel between = projectWorld(k + 0.5, -10.5, 0);
        const int x = static_cast<int>(std::floor(vertical.x));
        EXPECT_TRUE(image.lit(x, row) || image.lit(x + 1, row) || image.lit(x - 1, row))
            << "no vertical line near column " << vertical.x;
        EXPECT_FALSE(image.lit(static_cast<int>(between.x), row));

        const Pixel horizontal = projectWorld(-10.5, k, 0);
        const Pixel gap = projectWorld(-10.5, k + 0.5, 0);
        const int y = static_cast<int>(std::floor(horizontal.y));
        EXPECT_TRUE(image.lit(column, y) || image.lit(column, y + 1) || image.lit(column, y - 1))
            << "no horizontal line near row " << horizontal.y;
        EXPECT_FALSE(image.lit(column, static_cast<int>(gap.y)));
    }
    // The outermost lines, x = ±20, bound the grid; nothing lies beyond.
    const Pixel edge = projectWorld(20, -10.5, 0);
    EXPECT_TRUE(image.lit(static_cast<int>(std::floor(edge.x)), row) ||
                image.lit(static_cast<int>(std::floor(edge.x)) + 1, row));
    EXPECT_FALSE(image.lit(static_cast<int>(edge.x) + 6, row));
    EXPECT_EQ(classify(image.at(column, static_cast<int>(projectWorld(-10.5, 3, 0).y))), Colour::White);
}

struct EditorCase {
    const char* label;
    bool editing;
    int editTarget;
    Colour ball;
    Colour line;
};

TEST_F(FrameTest, BallAndVelocityLineShowWhatTheEditorChanges) {
    const EditorCase cases[] = {
        {"not editing", false, 0, Colour::Red, Colour::Red},
        {"editing position", true, 0, Colour::Yellow, Colour::Red},
        {"editing velocity", true, 1, Colour::Red, Colour::Yellow},
    };
    const Pixel centre = projectWorld(5.0, -5.5, 1.0);
    // The line runs from the centre 8 m to the right; sample it between two
    // vertical grid lines.
    const Pixel onLine = projectWorld(10.25, -5.5, 1.0);
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.label);
        sceneSettings.editing = c.editing;
        sceneSettings.editTarget = c.editTarget;
        const Image image = frame();
        EXPECT_EQ(classify(image.at(static_cast<int>(centre.x), static_cast<int>(centre.y))), c.ball);
        EXPECT_EQ(lineColourNear(image, static_cast<int>(onLine.x), static_cast<int>(onLine.y), 2),
                  c.line);
    }
}

// The marker stands the radius below the predicted contact of the centre,
// on the floor. A big ball far from the view axis puts the floor spot and
// the centre's height some ten pixels apart on the screen.
struct MarkerCase {
    const char* label;
    float x;
    float y;
    float radius;
};

// The sphere has the ball's own radius, not the editor's start radius: red
// a little inside it in each of the four screen directions, nothing red a
// little outside.
TEST_F(FrameTest, SphereHasTheBallsRadius) {
    for (float radius : {1.0f, 2.0f}) {
        SCOPED_TRACE(radius);
        placeBall({5.0f, -5.5f, radius}, {0.0f, 0.0f, 0.0f}, radius);
        sceneSettings.setupRadius = 0.1f;
        const Image image = frame();
        const double inside = 0.75 * radius, outside = 1.3 * radius;
        const double directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : directions) {
            SCOPED_TRACE(::testing::Message() << "direction " << d[0] << ", " << d[1]);
            const Pixel in = projectWorld(5.0 + d[0] * inside, -5.5 + d[1] * inside, radius);
            const Pixel out = projectWorld(5.0 + d[0] * outside, -5.5 + d[1] * outside, radius);
            EXPECT_EQ(classify(image.at(static_cast<int>(in.x), static_cast<int>(in.y))), Colour::Red);
            EXPECT_NE(classify(image.at(static_cast<int>(out.x), static_cast<int>(out.y))), Colour::Red);
        }
    }
}

TEST_F(FrameTest, ContactMarkerLiesOnTheFloorNotAtTheCentresHeight) {
    const MarkerCase cases[] = {
        {"upper left, radius 2", -14.5f, 11.5f, 2.0f},
        {"lower left, radius 1.5", -16.5f, -9.5f, 1.5f},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.label);
        placeBall({5.0f, -5.5f, c.radius}, {0.0f, 0.0f, 0.0f}, c.radius);
        ball->lastContact = {c.x, c.y, c.radius};
        const Image image = frame();
        const Pixel floor = projectWorld(c.x, c.y, 0.0);
        const Pixel centreHeight = projectWorld(c.x, c.y, c.radius);
        ASSERT_GT(std::hypot(floor.x - centreHeight.x, floor.y - centreHeight.y), 9.0);
        const int fx = static_cast<int>(floor.x), fy = static_cast<int>(floor.y);
        const int hx = static_cast<int>(centreHeight.x), hy = static_cast<int>(centreHeight.y);
        // A 5-pixel point: most of a 7 x 7 square around its spot.
        EXPECT_GE(count(image, Colour::Green, fx - 3, fy - 3, fx + 4, fy + 4), 16);
        EXPECT_EQ(count(image, Colour::Green, hx - 2, hy - 2, hx + 3, hy + 3), 0);
    }
}

TEST_F(FrameTest, ContactMarkerIsAGreenPointOnTheFloorUnlessThereIsNone) {
    ball->lastContact = {-7.5f, 6.5f, ball->radius};
    const Pixel spot = projectWorld(-7.5, 6.5, 0.0);
    const int sx = static_cast<int>(spot.x), sy = static_cast<int>(spot.y);
    const Image marked = frame();
    EXPECT_GE(count(marked, Colour::Green, sx - 3, sy - 3, sx + 4, sy + 4), 16);
    EXPECT_EQ(count(marked, Colour::Green, sx + 6, sy - 3, sx + 12, sy + 4), 0);

    ball->lastContact = kNoContact;
    const Image hidden = frame();
    // Below the text block nothing at all is green.
    EXPECT_EQ(count(hidden, Colour::Green, 0, 0, 1024, hudRow(10).y0 - 8), 0);
}

TEST_F(FrameTest, TextRowsSitTopRightInTheirColours) {
    const Image image = frame();
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        const Band band = hudRow(row);
        const Colour expected = row <= 3 ? Colour::White : row <= 9 ? Colour::Red : Colour::Green;
        const int white = count(image, Colour::White, kHudLeft, band.y0, kHudRight, band.y1);
        const int red = count(image, Colour::Red, kHudLeft, band.y0, kHudRight, band.y1);
        const int green = count(image, Colour::Green, kHudLeft, band.y0, kHudRight, band.y1);
        // Grid lines nearer to the eye cross the block in white.
        const int ofExpected = expected == Colour::White ? white : expected == Colour::Red ? red : green;
        EXPECT_GT(ofExpected, 100);
        EXPECT_EQ(expected == Colour::Red ? 0 : red, 0);
        EXPECT_EQ(expected == Colour::Green ? 0 : green, 0);
        // Right-aligned at x = 32: the text ends there and starts well right
        // of the screen's middle.
        const int right = static_cast<int>(project(32.2, 0, -60).x);
        EXPECT_EQ(count(image, expected, right, band.y0, 1024, band.y1), 0);
        EXPECT_EQ(count(image, expected == Colour::White ? Colour::Red : expected, 0, band.y0, 512,
                        band.y1),
                  0);
    }
}

// What the text display says, row by row, in the frame's colours: drawn
// again from the literal texts, it must give the same pixels. The world is
// moved behind the eye so that no grid line crosses the block.
struct HudCase {
    const char* label;
    bool editing;
    float elapsedSeconds;
    float slowMotionFactor;
    bool wireframe;
    std::int32_t materialIndex;
    Vector3 position;
    Vector3 velocity;
    float radius;
    float mass;
    Vector3 lastContact;
    const char* rows[10];
};

class HudTest : public FrameTest {
protected:
    // The ten rows at their places, as the frame sets their colours.
    static Image reference(const char* const (&rows)[10]) {
        const float ys[10] = {23, 22, 21, 20, 19, 18, 17, 17, 16, 15};
        glMatrixMode(GL_MODELVIEW);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        for (int i = 0; i < 10; ++i) {
            if (i == 0) glColor3ub(255, 255, 255);
            if (i == 3) glColor3ub(255, 0, 0);
            if (i == 9) glColor3ub(0, 255, 0);
            drawText3D(i == 6 ? 28.5f : 32.0f, ys[i], -60.0f, "%s", rows[i]);
        }
        return readBackBuffer();
    }

    // Pixels that differ in the band of one baseline, descenders to caps.
    static int differences(const Image& a, const Image& b, float baseline) {
        const int y0 = static_cast<int>(project(0, baseline - 0.3, -60).y);
        const int y1 = static_cast<int>(project(0, baseline + 0.7, -60).y);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < a.width; ++x) n += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
        return n;
    }
};

TEST_F(HudTest, EveryRowPrintsItsValueFromTheScene) {
    const HudCase cases[] = {
        // Every value its own, the editor's start state elsewhere: each row
        // must take the ball's or the settings' field it names.
        {"viewing", false, 12.5f, 4.0f, true, 3, {1.25f, -2.5f, 3.75f}, {0.5f, -6.25f, 7.0f}, 0.75f,
         12.125f, {4.5f, -3.25f, 1.0f},
         {"Zeit in Sekunden: 12.50", "Zeitlupen-Faktor (F5/F6): 4.00", "Drahtgitter-Modus (F3): an",
          "Position:(1.25, -2.50, 3.75)", "Beschleunigung:(0.50, -6.25, 7.00)",
          "Radius in Meter: 0.75", "Material:", "Platin", "Masse in Kilogramm: 12.125",
          "Kollision:(4.50, -3.25, 0.25)"}},
        // The editor shows the default start state, time 0, and the
        // contact that a fresh program has.
        {"editing the defaults", true, 3.0f, 1.0f, false, 0, {7, 7, 7}, {1, 1, 1}, 0.5f, 1.0f,
         {0.0f, 0.0f, 0.0f},
         {"Zeit in Sekunden: 0.00", "Zeitlupen-Faktor (F5/F6): 1.00", "Drahtgitter-Modus (F3): aus",
          "Position:(-20.00, 0.00, 1.10)", "Beschleunigung:(5.00, 0.00, 5.00)",
          "Radius in Meter: 0.10", "Material:", "Gummi", "Masse in Kilogramm: 4.189",
          "Kollision:(0.00, 0.00, -0.10)"}},
        // No contact ahead: the marker's depth, lowered by the radius.
        {"no contact", false, 0.25f, 16.0f, false, 5, {-3.5f, 2.25f, 0.1f}, {0, 0, 0}, 0.1f, 2.0943952f,
         {0.0f, 0.0f, -1000.0f},
         {"Zeit in Sekunden: 0.25", "Zeitlupen-Faktor (F5/F6): 16.00", "Drahtgitter-Modus (F3): aus",
          "Position:(-3.50, 2.25, 0.10)", "Beschleunigung:(0.00, 0.00, 0.00)",
          "Radius in Meter: 0.10", "Material:", "Holz", "Masse in Kilogramm: 2.094",
          "Kollision:(0.00, 0.00, -1000.10)"}},
    };
    Matrix4 away = kIdentity;
    away.m[14] = 100.0f;
    for (const HudCase& c : cases) {
        SCOPED_TRACE(c.label);
        sceneSettings.setupPosition = {-20.0f, 0.0f, 1.1f};
        sceneSettings.setupVelocity = {5.0f, 0.0f, 5.0f};
        sceneSettings.setupRadius = 0.1f;
        sceneSettings.setupMass = 4.1887903f;
        sceneSettings.editing = c.editing;
        sceneSettings.elapsedSeconds = c.elapsedSeconds;
        sceneSettings.slowMotionFactor = c.slowMotionFactor;
        sceneSettings.wireframe = c.wireframe;
        sceneSettings.materialIndex = c.materialIndex;
        ball->position = c.position;
        ball->velocity = c.velocity;
        ball->radius = c.radius;
        ball->mass = c.mass;
        ball->lastContact = c.lastContact;
        sceneTransform = away;
        const Image shown = frame();
        const Image expected = reference(c.rows);
        const float baselines[9] = {23, 22, 21, 20, 19, 18, 17, 16, 15};
        for (float baseline : baselines) {
            const int row = baseline >= 17 ? 24 - static_cast<int>(baseline) : 25 - static_cast<int>(baseline);
            EXPECT_EQ(differences(shown, expected, baseline), 0)
                << "row " << row << ": \"" << c.rows[row - 1] << "\"" << (row == 7 ? " / the name" : "");
        }
        EXPECT_TRUE(shown == expected) << "the frame as a whole differs";
    }
}

TEST_F(FrameTest, WireframeLeavesTheSphereUnfilled) {
    placeBall({5.0f, -5.5f, 2.0f}, {0.0f, 0.0f, 0.0f}, 2.0f);
    const Pixel centre = projectWorld(5.0, -5.5, 2.0);
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    const int r = static_cast<int>(2.0 * 2.41421356 / 48.0 * 384.0 * 0.7);  // inside the outline
    auto redInDisc = [&](const Image& image) {
        int red = 0, all = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy > r * r) continue;
                ++all;
                red += classify(image.at(cx + dx, cy + dy)) == Colour::Red;
            }
        return static_cast<double>(red) / all;
    };
    const double filled = redInDisc(frame());
    sceneSettings.wireframe = true;
    setPolygonMode(GL_LINE);
    const double lines = redInDisc(frame());
    EXPECT_GT(filled, 0.95);
    EXPECT_GT(lines, 0.02);
    EXPECT_LT(lines, 0.6);
}

TEST_F(FrameTest, RotatingTheSceneMovesTheGridButNotTheText) {
    const Image straight = frame();
    // 30 degrees about the view axis.
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    sceneTransform = {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const Image turned = frame();

    const int row = static_cast<int>(projectWorld(0, -10.5, 0).y);
    int movedLines = 0;
    for (int k = -6; k <= 6; ++k) {
        const int x = static_cast<int>(std::floor(projectWorld(k, -10.5, 0).x));
        movedLines += straight.lit(x, row) && !turned.lit(x, row) && !turned.lit(x + 1, row);
    }
    EXPECT_GE(movedLines, 8);

    // In the text block every coloured text pixel stays, unless a grid line,
    // which now runs elsewhere, covers it in one of the two frames.
    const Band top = hudRow(1), bottom = hudRow(10);
    int textPixels = 0;
    for (int y = bottom.y0 - 4; y < top.y1 + 12; ++y) {
        for (int x = kHudLeft; x < kHudRight; ++x) {
            const Colour a = classify(straight.at(x, y)), b = classify(turned.at(x, y));
            if (a == Colour::Red || a == Colour::Green) ++textPixels;
            if (a == b || a == Colour::White || b == Colour::White) continue;
            ADD_FAILURE() << "text pixel changed at " << x << ", " << y;
            return;
        }
    }
    EXPECT_GT(textPixels, 500);
}

TEST_F(FrameTest, WithoutABallTheGridAndTheBallFreeRowsAreDrawn) {
    BallSystem* saved = ballSystem;
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "null system" : "no ball");
        const std::int32_t count0 = saved->ballCount;
        if (variant == 0) ballSystem = nullptr;
        else saved->ballCount = 0;
        const Image image = frame();
        ballSystem = saved;
        saved->ballCount = count0;

        const int column = static_cast<int>(projectWorld(-10.5, 0, 0).x);
        EXPECT_TRUE(image.lit(column, static_cast<int>(std::floor(projectWorld(-10.5, 3, 0).y))) ||
                    image.lit(column, static_cast<int>(std::floor(projectWorld(-10.5, 3, 0).y)) + 1));
        for (int row = 1; row <= 3; ++row)
            EXPECT_GT(count(image, Colour::White, kHudLeft, hudRow(row).y0, kHudRight, hudRow(row).y1), 100);
        for (int row : {4, 5, 6, 9, 10}) {
            SCOPED_TRACE(row);
            EXPECT_EQ(count(image, Colour::Red, kHudLeft, hudRow(row).y0, kHudRight, hudRow(row).y1), 0);
            EXPECT_EQ(count(image, Colour::Green, kHudLeft, hudRow(row).y0, kHudRight, hudRow(row).y1), 0);
        }
        EXPECT_EQ(count(image, Colour::Green, 0, 0, 1024, 768), 0);
    }
}

TEST_F(FrameTest, FrameLeavesTheStateTheNextOneStartsFrom) {
    drawScene();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], kIdentity.m[i]) << "element " << i;
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    float pointSize = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_EQ(pointSize, 5.0f);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 0.0f);
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
}

}  // namespace

namespace {

// initScene again on the open window, as after a fullscreen toggle: the
// drag ends, the right button keeps its state, the wireframe flag carries
// over into the polygon mode, and light 1 is set up once more.
TEST_F(FrameTest, InitSceneSetsUpTheContextForTheFlagsItFinds) {
    shutdownScene();
    sceneSettings.wireframe = true;
    mouseState.leftButtonDown = 1;
    mouseState.dragging = 1;
    mouseState.rightButtonDown = 1;
    ASSERT_EQ(initScene(testWindow->window, testWindow->keys), 1);
    EXPECT_EQ(mouseState.leftButtonDown, 0);
    EXPECT_EQ(mouseState.dragging, 0);
    EXPECT_EQ(mouseState.rightButtonDown, 1);
    mouseState.rightButtonDown = 0;

    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_EQ(mode[1], GL_LINE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    float attenuation = 0.0f;
    glGetLightfv(GL_LIGHT1, GL_CONSTANT_ATTENUATION, &attenuation);
    EXPECT_EQ(attenuation, 1.5f);
    float position[4];
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_EQ(position[0], 5.0f);
    EXPECT_EQ(position[1], 5.0f);
    EXPECT_EQ(position[2], 10.0f);
    EXPECT_EQ(position[3], 1.0f);
    EXPECT_GT(glyphMetrics['W'].gmfCellIncX, 0.0f);
    EXPECT_TRUE(glIsList(fontListBase + 'W'));
}

}  // namespace

namespace {

// What the lighting computes with, for front and back faces alike: each set's
// four values as the design gives them. The frame tests tell colours apart
// only roughly (red, yellow, white), so a wrong diffuse or specular value
// would pass them.
struct SurfaceCase {
    const char* label;
    const MaterialColours* colours;
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
};

TEST_F(FrameTest, EachColourSetReachesTheLightingWhole) {
    const SurfaceCase cases[] = {
        {"grid", &kGridColours, {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 50.0f},
        {"ball", &kBallColours, {0.2f, 0, 0, 1}, {0.9f, 0, 0, 1}, {1, 0, 0, 1}, 1.0f},
        {"highlight", &kHighlightColours, {0.2f, 0.2f, 0, 1}, {0.9f, 0.9f, 0, 1}, {1, 1, 0, 1}, 1.0f},
    };
    const struct {
        GLenum name;
        const char* label;
    } parameters[] = {{GL_AMBIENT, "ambient"}, {GL_DIFFUSE, "diffuse"}, {GL_SPECULAR, "specular"}};
    // As in the frame: with colour tracking on, the current colour would
    // stand in for the ambient and diffuse values.
    glDisable(GL_COLOR_MATERIAL);
    for (const SurfaceCase& c : cases) {
        applyMaterialColours(*c.colours);
        const float* expected[3] = {c.ambient, c.diffuse, c.specular};
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            SCOPED_TRACE(::testing::Message() << c.label << (face == GL_FRONT ? ", front" : ", back"));
            for (int p = 0; p < 3; ++p) {
                float value[4] = {-1, -1, -1, -1};
                glGetMaterialfv(face, parameters[p].name, value);
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(value[i], expected[p][i]) << parameters[p].label << " " << i;
            }
            float shininess = -1;
            glGetMaterialfv(face, GL_SHININESS, &shininess);
            EXPECT_EQ(shininess, c.shininess);
        }
    }
}

}  // namespace
