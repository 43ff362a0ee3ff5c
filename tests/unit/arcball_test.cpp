#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/arcball.h"
#include "tests/unit/test_support.h"

namespace {

constexpr float kTolerance = 1e-5f;
constexpr Matrix3 kIdentity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};

// The window x at which a drag from the centre of a 1024-wide window turns
// the scene by 90 degrees about y: the sphere point 45 degrees to the right.
const float kQuarterTurnX = 511.5f * (1.0f + std::sqrt(0.5f));

void expectMatrixNear(const Matrix3& actual, const Matrix3& expected) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], kTolerance) << "element " << i;
    }
}

// Rotation part of the scene transform as a 3 x 3 matrix.
Matrix3 sceneRotation() {
    const float* m = sceneTransform.m;
    return Matrix3{{m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]}};
}

// Half a turn about y, and a quarter turn (z towards x).
constexpr Matrix3 kHalfTurnY{{-1, 0, 0, 0, 1, 0, 0, 0, -1}};
constexpr Matrix3 kQuarterTurnY{{0, 0, -1, 0, 1, 0, 1, 0, 0}};

TEST(Arcball, StartsWithTheStartWindowSize) {
    EXPECT_EQ(arcball.widthScale, 1.0f / 511.5f);
    EXPECT_EQ(arcball.heightScale, 1.0f / 383.5f);
}

struct MappingCase {
    float width;
    float height;
    Point2f point;
    Vector3 expected;
};

TEST(Arcball, MapsWindowPointsOntoTheSphere) {
    const float rim = 1.0f / std::sqrt(2.0f);
    const std::vector<MappingCase> cases = {
        {1024, 768, {511.5f, 383.5f}, {0, 0, 1}},
        {1024, 768, {1023, 383.5f}, {1, 0, 0}},
        {1024, 768, {511.5f, 0}, {0, 1, 0}},
        {1024, 768, {0, 0}, {-rim, rim, 0}},
        {1024, 768, {511.5f, 767}, {0, -1, 0}},
        {640, 480, {319.5f, 239.5f}, {0, 0, 1}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        ArcballController controller(c.width, c.height);
        Vector3 out;
        controller.mapToSphere(c.point, out);
        expectVectorNear(out, c.expected, kTolerance);
    }
}

TEST(Arcball, TinyWindowsKeepTheScaleFinite) {
    for (float size : {1.0f, 0.5f, 0.0f, -3.0f}) {
        SCOPED_TRACE(size);
        ArcballController controller(size, size);
        EXPECT_EQ(controller.widthScale, 2.0f);
        EXPECT_EQ(controller.heightScale, 2.0f);
        Vector3 out;
        controller.mapToSphere({0, 0}, out);
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
    }
    ArcballController two(2, 2);
    EXPECT_EQ(two.widthScale, 2.0f);
}

TEST(Arcball, DragFromCentreToRightEdgeIsHalfATurn) {
    ArcballController controller(1024, 768);
    controller.click({511.5f, 383.5f});
    Quaternion q{9, 9, 9, 9};
    controller.drag({1023, 383.5f}, &q);
    EXPECT_NEAR(q.x, 0, kTolerance);
    EXPECT_NEAR(q.y, 1, kTolerance);
    EXPECT_NEAR(q.z, 0, kTolerance);
    EXPECT_NEAR(q.w, 0, kTolerance);
    Matrix3 rotation;
    matrix3FromQuaternion(q, rotation);
    expectMatrixNear(rotation, kHalfTurnY);

    // Without a quaternion to write, only the drag point is taken.
    controller.drag({511.5f, 0}, nullptr);
    expectVectorNear(controller.dragVector, {0, 1, 0}, kTolerance);
}

TEST(Arcball, CoincidentPointsGiveTheZeroQuaternion) {
    ArcballController controller(1024, 768);
    controller.click({300, 200});
    Quaternion q{9, 9, 9, 9};
    controller.drag({300, 200}, &q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
    Matrix3 rotation;
    matrix3FromQuaternion(q, rotation);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rotation.m[i], kIdentity.m[i]);
    }
}

TEST(Arcball, MatrixOperations) {
    // Squaring in place needs the product formed before it is stored.
    Matrix3 m = kQuarterTurnY;
    multiplyMatrix3(m, m);
    expectMatrixNear(m, kHalfTurnY);

    // Unit quaternion of a quarter turn about y: (0, sin 45°, 0, cos 45°).
    Matrix3 fromQuaternion;
    matrix3FromQuaternion({0, std::sqrt(0.5f), 0, std::sqrt(0.5f)}, fromQuaternion);
    expectMatrixNear(fromQuaternion, kQuarterTurnY);
    // An unnormalised quaternion gives the same rotation.
    matrix3FromQuaternion({0, 3, 0, 3}, fromQuaternion);
    expectMatrixNear(fromQuaternion, kQuarterTurnY);

    // A uniform scale survives a new rotation; the other seven elements are untouched.
    Matrix4 t{{2, 0, 0, 7, 0, 2, 0, 7, 0, 0, 2, 7, 5, 6, 4, 1}};
    setRotationKeepScale(t, kQuarterTurnY);
    const float expected[16] = {0, 0, -2, 7, 0, 2, 0, 7, 2, 0, 0, 7, 5, 6, 4, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(t.m[i], expected[i], kTolerance) << "element " << i;
    }
    scaleRotationPart(t, 0.5f);
    EXPECT_NEAR(t.m[8], 1.0f, kTolerance);
    EXPECT_EQ(t.m[3], 7.0f);
    EXPECT_EQ(t.m[15], 1.0f);
}

void expectMatrixEqual(const Matrix3& actual, const Matrix3& expected) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
    }
}

// A quarter turn about x (y towards z); with the one about y it does not commute.
constexpr Matrix3 kQuarterTurnAboutX{{1, 0, 0, 0, 0, 1, 0, -1, 0}};

TEST(Arcball, ProductIsLeftTimesRight) {
    // Worked out by hand, row by column: x-turn × y-turn and y-turn × x-turn.
    const Matrix3 xThenY{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
    const Matrix3 yThenX{{0, 0, -1, 1, 0, 0, 0, -1, 0}};
    Matrix3 left = kQuarterTurnAboutX;
    multiplyMatrix3(left, kQuarterTurnY);
    expectMatrixEqual(left, xThenY);
    left = kQuarterTurnY;
    multiplyMatrix3(left, kQuarterTurnAboutX);
    expectMatrixEqual(left, yThenX);

    // Not a rotation, so that no element can stand in for another: row r,
    // column c of the product is the sum over k of left(r, k) · right(k, c).
    Matrix3 a{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const Matrix3 b{{1, 0, 2, 0, 1, 0, 3, 0, 1}};
    multiplyMatrix3(a, b);
    expectMatrixEqual(a, Matrix3{{15, 18, 21, 4, 5, 6, 10, 14, 18}});
}

struct QuaternionCase {
    const char* name;
    Quaternion q;
};

// (1, 2, 3, 4) has norm² 30; every term of the table is a non-zero multiple
// of 1/30, and each sign shows: xy ∓ wz = (4 ∓ 24)/30, xz ∓ wy = (6 ∓ 16)/30,
// yz ∓ wx = (12 ∓ 8)/30.
TEST(Arcball, QuaternionWithEveryComponentSet) {
    const float root30 = std::sqrt(30.0f);
    const std::vector<QuaternionCase> cases = {
        {"norm 30", {1, 2, 3, 4}},
        {"norm 120", {2, 4, 6, 8}},
        {"unit", {1 / root30, 2 / root30, 3 / root30, 4 / root30}},
    };
    const float n = 30.0f;
    const Matrix3 expected{{4 / n, 28 / n, -10 / n, -20 / n, 10 / n, 20 / n, 22 / n, 4 / n, 20 / n}};
    for (const QuaternionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix3 rotation;
        matrix3FromQuaternion(c.q, rotation);
        expectMatrixNear(rotation, expected);
    }
}

// The scale is √(sum × 0.33333334), the float third multiplied on. For a
// sum of squares of 5 that is 0x1.4a7e9ep+0 (1.29099452...); dividing by 3
// instead would give the float below it, 0x1.4a7e9cp+0.
TEST(Arcball, KeptScaleUsesTheFloatThird) {
    Matrix4 t{{1, 0, 0, 7, 0, 2, 0, 7, 0, 0, 0, 7, 5, 6, 4, 1}};
    const float scale = 0x1.4a7e9ep+0f;
    setRotationKeepScale(t, kQuarterTurnY);
    const float expected[16] = {0, 0, -scale, 7, 0, scale, 0, 7, scale, 0, 0, 7, 5, 6, 4, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(t.m[i], expected[i]) << "element " << i;
    }
}

// Drives updateArcball frame by frame from a clean rotation state.
class ArcballFrames : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 16; ++i) {
            sceneTransform.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        }
        lastRotation = kIdentity;
        thisRotation = kIdentity;
        mouseState = MouseState{{0, 0}, 0, 0, 0};
        arcball.setBounds(1024, 768);
    }
    void TearDown() override { SetUp(); }

    void frame(float x, float y, bool left, bool right = false) {
        mouseState.mousePoint = {x, y};
        mouseState.leftButtonDown = left ? 1 : 0;
        mouseState.rightButtonDown = right ? 1 : 0;
        updateArcball();
    }

    // Press at the centre, move to the quarter-turn point, release.
    void quarterTurnDrag() {
        frame(511.5f, 383.5f, true);
        frame(kQuarterTurnX, 383.5f, true);
        frame(kQuarterTurnX, 383.5f, false);
    }
};

TEST_F(ArcballFrames, ClickWithoutMovingChangesNothing) {
    frame(200, 100, true);
    EXPECT_EQ(mouseState.dragging, 1);
    frame(200, 100, true);
    frame(200, 100, false);
    EXPECT_EQ(mouseState.dragging, 0);
    const Matrix3 rotation = sceneRotation();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rotation.m[i], kIdentity.m[i]);
    }
}

TEST_F(ArcballFrames, PressFrameOnlyStartsTheDrag) {
    frame(kQuarterTurnX, 383.5f, true);
    expectMatrixNear(sceneRotation(), kIdentity);
    frame(511.5f, 383.5f, true);  // back to the centre: the scene turns
    expectMatrixNear(sceneRotation(), Matrix3{{0, 0, 1, 0, 1, 0, -1, 0, 0}});
}

TEST_F(ArcballFrames, SuccessiveDragsCompose) {
    quarterTurnDrag();
    expectMatrixNear(sceneRotation(), kQuarterTurnY);
    quarterTurnDrag();
    expectMatrixNear(sceneRotation(), kHalfTurnY);
    expectMatrixNear(thisRotation, kHalfTurnY);
}

// A drag up from the centre turns the scene a quarter turn about x (the
// front comes up); a drag to the right then turns it about y on top of
// that: thisRotation = drag × rotation at the start of the drag.
TEST_F(ArcballFrames, DragTurnsAfterTheRotationAtItsStart) {
    const float quarterTurnUp = 383.5f * (1.0f - std::sqrt(0.5f));
    frame(511.5f, 383.5f, true);
    frame(511.5f, quarterTurnUp, true);
    frame(511.5f, quarterTurnUp, false);
    const Matrix3 frontUp{{1, 0, 0, 0, 0, -1, 0, 1, 0}};
    expectMatrixNear(sceneRotation(), frontUp);

    quarterTurnDrag();
    // The y-turn × frontUp, row by column; frontUp × the y-turn would be
    // {0, -1, 0, 0, 0, -1, 1, 0, 0}.
    const Matrix3 expected{{0, 0, -1, -1, 0, 0, 0, 1, 0}};
    expectMatrixNear(sceneRotation(), expected);
    expectMatrixNear(thisRotation, expected);
}

TEST_F(ArcballFrames, RightButtonResets) {
    quarterTurnDrag();
    frame(0, 0, false, true);
    expectMatrixNear(sceneRotation(), kIdentity);
    frame(500, 10, false, true);
    expectMatrixNear(sceneRotation(), kIdentity);
    EXPECT_EQ(mouseState.dragging, 0);
}

TEST_F(ArcballFrames, RightButtonDuringADragRestartsItFromTheIdentity) {
    quarterTurnDrag();
    frame(511.5f, 383.5f, true);
    frame(kQuarterTurnX, 383.5f, true);
    expectMatrixNear(sceneRotation(), kHalfTurnY);

    // Reset, then the drag's own rotation from its click point alone.
    frame(kQuarterTurnX, 383.5f, true, true);
    expectMatrixNear(sceneRotation(), kQuarterTurnY);
    EXPECT_EQ(mouseState.dragging, 1);
    frame(kQuarterTurnX, 383.5f, true, true);
    expectMatrixNear(sceneRotation(), kQuarterTurnY);

    // Released, the drag goes on from the identity.
    frame(kQuarterTurnX, 383.5f, true);
    expectMatrixNear(sceneRotation(), kQuarterTurnY);
    frame(511.5f, 383.5f, true);
    expectMatrixNear(sceneRotation(), kIdentity);
}

}  // namespace
