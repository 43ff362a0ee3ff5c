#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "physics/ball.h"
#include "physics/ball_system.h"
#include "physics/vector.h"
#include "tests/unit/test_support.h"

namespace {

// ---------------------------------------------------------------- ray and plane

struct RayPlaneCase {
    const char* name;
    Ray ray;
    Plane plane;
    double expected;
};

const Plane kQuarterPlane{Vector3{}, Vector3{0, 0, 1}, -0.25f};  // z = 0.25

TEST(RayPlane, ParameterOfTheHit) {
    const std::vector<RayPlaneCase> cases = {
        {"plane ahead", {{0, 0, 0.75f}, {0, 0, -4}}, kQuarterPlane, 0.125},
        {"plane behind", {{0, 0, 1}, {0, 0, 2}}, kQuarterPlane, -0.375},
        {"origin on the plane", {{5, 5, 0.25f}, {1, 0, -3}}, kQuarterPlane, 0.0},
        {"parallel", {{0, 0, 3}, {1, 0, 0}}, kQuarterPlane, -1.0},
        {"no direction", {{0, 0, 3}, {0, 0, 0}}, kQuarterPlane, -1.0},
        {"point plays no part", {{0, 0, 0.75f}, {0, 0, -4}}, {{7, -3, 100}, {0, 0, 1}, -0.25f}, 0.125},
        {"scaled normal and offset", {{0, 0, 0.75f}, {0, 0, -4}}, {{}, {0, 0, -2}, 0.5f}, 0.125},
        // A tiny slope is no tolerance case: it meets the plane, far ahead.
        {"tiny slope", {{0, 0, 1.25f}, {1, 0, -1e-30f}}, kQuarterPlane, 1.0 / static_cast<double>(1e-30f)},
    };
    for (const RayPlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intersectRayPlane(c.ray, c.plane), c.expected);
    }
}

TEST(RayPlane, PointAtAndLength) {
    const Ray ray{{0, 0, 0.75f}, {0, 0, -4}};
    expectVector(ray.pointAt(0.125), {0, 0, 0.25f});
    expectVector(Ray{{1.5f, -2, 3}, {9, 9, 9}}.pointAt(0.0), {1.5f, -2, 3});
    EXPECT_EQ(length({3, 4, 0}), 5.0);
    EXPECT_EQ(length({0, 0, 0}), 0.0);
    // Computed in double: the squares would overflow as floats.
    EXPECT_NEAR(length({3e30f, 4e30f, 0}) / 5e30, 1.0, 1e-6);
}

// One rounding, from double to float, per component. Here the float steps
// would round twice: t to float gives 2^-24, and 1 + 2^-24 is a tie that
// rounds down to 1, while the double sum lies above the tie and rounds up.
TEST(RayPlane, PointAtRoundsOnlyTheDoubleResult) {
    const double t = std::ldexp(1.0, -24) + std::ldexp(1.0, -50);
    const Ray ray{{1, -2, 0}, {1, 0, 4}};
    const float doubleX = static_cast<float>(1.0 * t + 1.0);
    const float floatX = 1.0f * static_cast<float>(t) + 1.0f;
    ASSERT_EQ(doubleX, std::nextafter(1.0f, 2.0f));
    ASSERT_EQ(floatX, 1.0f);
    const float doubleZ = static_cast<float>(4.0 * t + 0.0);
    expectVector(ray.pointAt(t), {doubleX, -2, doubleZ});
}

struct DotCase {
    const char* name;
    Ray ray;
    double expected;      // the dot products and the division in double
    double floatDots;     // the same with the dot products summed as floats
};

// A normal of (1, 1, 0) adds two components; 1 + 2^-24 is exact in double
// but rounds to 1 as a float.
TEST(RayPlane, DotProductsAreSummedInDouble) {
    const float tiny = std::ldexp(1.0f, -24);
    const Plane plane{{}, {1, 1, 0}, 0};
    const std::vector<DotCase> cases = {
        // -(1 + 2^-24) / -1, against -(1) / -1.
        {"origin", {{1, tiny, 0}, {-1, 0, 0}}, 0x1.000001p+0, 1.0},
        // -(-1) / (1 + 2^-24), against -(-1) / 1.
        {"direction", {{-1, 0, 0}, {1, tiny, 0}}, 0x1.fffffe000002p-1, 1.0},
    };
    for (const DotCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.expected, c.floatDots);
        EXPECT_EQ(intersectRayPlane(c.ray, plane), c.expected);
    }
}

// ---------------------------------------------------------------- one ball step

struct StepCase {
    const char* name;
    float radius;
    float restitution;
    float mass;
    Vector3 force;
    float dt;
    Vector3 position;
    Vector3 velocity;
    Vector3 expectedPosition;
    Vector3 expectedVelocity;
    bool contactUnchanged;  // a rest step leaves lastContact alone
    Vector3 expectedContact;
};

// What lastContact holds before the step, so that "unchanged" can be seen.
constexpr Vector3 kEarlierContact{7, 8, 9};

void runStepCases(const std::vector<StepCase>& cases) {
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ball ball;
        ball.mass = c.mass;
        ball.position = c.position;
        ball.velocity = c.velocity;
        ball.force = c.force;
        ball.radius = c.radius;
        ball.lastContact = kEarlierContact;
        ball.restitution = c.restitution;
        ball.integrate(c.dt);
        expectVector(ball.position, c.expectedPosition);
        expectVector(ball.velocity, c.expectedVelocity);
        expectVector(ball.lastContact, c.contactUnchanged ? kEarlierContact : c.expectedContact);
        expectVector(ball.force, c.force);
        EXPECT_EQ(ball.mass, c.mass);
        EXPECT_EQ(ball.radius, c.radius);
    }
}

TEST(BallIntegrate, WorkedExamples) {
    runStepCases({
        {"free flight", 0.25f, 1, 2, {0, 0, -16}, 0.25f, {0, 0, 2}, {1, 0, 2},
         {0.25f, 0, 2}, {1, 0, 0}, false, kNoContact},
        {"plain move", 0.25f, 1, 2, {0, 0, -16}, 0.125f, {0, 0, 2}, {1, 0, -2},
         {0.125f, 0, 1.625f}, {1, 0, -3}, false, {0.875f, 0, 0.25f}},
        {"bounce", 0.25f, 1, 1, {0, 0, 0}, 0.25f, {0, 0, 0.75f}, {0, 0, -4},
         {0, 0, 1.75f}, {0, 0, 3}, false, {0, 0, 0.25f}},
        {"slanted bounce", 0.25f, 0.5f, 1, {0, 0, 0}, 1.25f, {0, 0, 1.25f}, {3, 0, -4},
         {6.375f, 0, 7.75f}, {1.125f, 0, 1.5f}, false, {0.75f, 0, 0.25f}},
        {"bounce on a tie", 0.25f, 1, 1, {0, 0, 0}, 0.125f, {0, 0, 0.75f}, {0, 0, -4},
         {0, 0, 0.25f}, {0, 0, 3}, false, {0, 0, 0.25f}},
        {"rest above the floor", 0.5f, 1, 2, {0, 0, -20}, 0.1f, {1, 2, 3}, {0, 0, 0},
         {1, 2, 0.5f}, {0, 0, 0}, true, {}},
        {"rest below the contact plane", 0.5f, 1, 2, {0, 0, -20}, 0.1f, {1, 2, 0.4f}, {3, 0, -1},
         {1, 2, 0.5f}, {0, 0, 0}, true, {}},
    });
}

// The floor turns back only the downward part: a bounce keeps the ball
// running the way it ran over the floor, along either axis and either way.
// The slanted bounce of the worked examples, turned onto the other axes and
// started off the origin.
TEST(BallIntegrate, BounceKeepsTheDirectionAcrossTheFloor) {
    runStepCases({
        {"along +y", 0.25f, 0.5f, 1, {0, 0, 0}, 1.25f, {1, 2, 1.25f}, {0, 3, -4},
         {1, 8.375f, 7.75f}, {0, 1.125f, 1.5f}, false, {1, 2.75f, 0.25f}},
        {"along -x", 0.25f, 0.5f, 1, {0, 0, 0}, 1.25f, {1, 2, 1.25f}, {-3, 0, -4},
         {-5.375f, 2, 7.75f}, {-1.125f, 0, 1.5f}, false, {0.25f, 2, 0.25f}},
        {"along -y", 0.25f, 0.5f, 1, {0, 0, 0}, 1.25f, {1, 2, 1.25f}, {0, -3, -4},
         {1, -4.375f, 7.75f}, {0, -1.125f, 1.5f}, false, {1, 1.25f, 0.25f}},
    });
}

TEST(BallIntegrate, GatesAndEdges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float aboveRestSpeed = std::nextafter(1e-6f, 1.0f);
    runStepCases({
        // 1e-6 held as a float lies just below the double 1e-6.
        {"speed of 1e-6 rests", 0.25f, 1, 1, {0, 0, -9}, 1, {1, 0, 1}, {0, 0, 1e-6f},
         {1, 0, 0.25f}, {0, 0, 0}, true, {}},
        {"speed just above 1e-6 moves", 0.25f, 1, 1, {0, 0, 0}, 1, {0, 0, 1}, {aboveRestSpeed, 0, 0},
         {aboveRestSpeed, 0, 1}, {aboveRestSpeed, 0, 0}, false, kNoContact},
        {"NaN velocity rests", 0.5f, 1, 1, {0, 0, 0}, 0.1f, {1, 2, 3}, {nan, 0, 0},
         {1, 2, 0.5f}, {0, 0, 0}, true, {}},
        {"NaN height rests", 0.5f, 1, 1, {0, 0, 0}, 0.1f, {1, 2, nan}, {1, 0, 0},
         {1, 2, 0.5f}, {0, 0, 0}, true, {}},
        {"level flight ignores the floor", 0.25f, 1, 2, {0, 0, -16}, 0.25f, {0, 0, 1}, {1, 0, 0},
         {0.25f, 0, 0.5f}, {1, 0, -2}, false, kNoContact},
        {"on the plane moving up bounces below it", 0.25f, 1, 1, {0, 0, 0}, 0.125f, {0, 0, 0.25f},
         {0, 0, 4}, {0, 0, -1.25f}, {0, 0, -3}, false, {0, 0, 0.25f}},
        {"below after that bounce: rest", 0.25f, 1, 1, {0, 0, 0}, 0.125f, {0, 0, -1.25f},
         {0, 0, -3}, {0, 0, 0.25f}, {0, 0, 0}, true, {}},
        {"dt 0, rising", 0.25f, 1, 2, {0, 0, -16}, 0, {0, 0, 2}, {1, 0, 2},
         {0, 0, 2}, {1, 0, 2}, false, kNoContact},
        {"dt 0, falling", 0.25f, 1, 2, {0, 0, -16}, 0, {0, 0, 2}, {1, 0, -2},
         {0, 0, 2}, {1, 0, -2}, false, {0.875f, 0, 0.25f}},
        {"dt 0, on the plane: bounce in place", 0.25f, 0.5f, 1, {0, 0, -9}, 0, {0, 0, 0.25f},
         {2, 0, -4}, {0, 0, 0.25f}, {0.75f, 0, 1.5f}, false, {0, 0, 0.25f}},
        {"dt 0, at rest: onto the plane", 0.25f, 1, 1, {0, 0, -9}, 0, {3, 4, 5}, {0, 0, 0},
         {3, 4, 0.25f}, {0, 0, 0}, true, {}},
    });
}

// A candidate move one float short of the contact point: the two distances
// differ in double but round to the same float, where "not shorter" would
// make it a bounce.
TEST(BallIntegrate, ContactTestComparesTheDistancesInDouble) {
    const Vector3 start{0, 0, 1};
    const Vector3 velocity{3, 0, -3};
    const float dt = std::nextafter(0.25f, 0.0f);
    const Vector3 contact{0.75f, 0, 0.25f};
    // 3 × dt rounds to 0.75 - 2^-24 in float: the move is that far along
    // each of x and -z, one float short of the contact's 0.75.
    const float along = 0x1.7ffffep-1f;
    const Vector3 candidate{along, 0, 0x1.000004p-2f};  // z = 1 - along
    const double moved = std::sqrt(2.0) * along;
    const double toContact = std::sqrt(2.0) * 0.75;
    ASSERT_LT(moved, toContact);
    ASSERT_EQ(static_cast<float>(moved), static_cast<float>(toContact));
    runStepCases({
        {"one float short of the contact", 0.25f, 1, 1, {0, 0, 0}, dt, start, velocity,
         candidate, velocity, false, contact},
    });
}

// Each factor is rounded to float on its own: velocity × 0.75, then × the
// restitution. With 0.1 the product 0.075 as one factor rounds differently.
TEST(BallIntegrate, BounceRoundsAfterFrictionAndAgainAfterRestitution) {
    const float platin = 0.1f;
    const Vector3 velocity{2.75f, 0, -4.25f};
    const Vector3 twoSteps = velocity * 0.75f * platin;
    const Vector3 oneFactor = velocity * (0.75f * platin);
    ASSERT_NE(twoSteps.x, oneFactor.x);
    ASSERT_NE(twoSteps.z, oneFactor.z);
    // dt 0 on the contact plane: a bounce in place that shows the velocity alone.
    runStepCases({
        {"bounce in place", 0.25f, platin, 1, {0, 0, 0}, 0, {1, 2, 0.25f}, velocity,
         {1, 2, 0.25f}, {twoSteps.x, 0, -twoSteps.z}, false, {1, 2, 0.25f}},
    });
}

TEST(BallIntegrate, PlatinKeepsSevenAndAHalfPercentOfTheSpeed) {
    for (const Vector3& velocity : {Vector3{0, 0, -4}, Vector3{3, 0, -4}, Vector3{-1, 2, -0.5f}}) {
        SCOPED_TRACE(testing::Message() << velocity.x << ", " << velocity.y << ", " << velocity.z);
        Ball ball;
        ball.mass = 1;
        ball.radius = 0.25f;
        ball.restitution = 0.1f;
        ball.position = {0, 0, 0.25f};
        ball.velocity = velocity;
        ball.integrate(0);
        EXPECT_NEAR(length(ball.velocity) / length(velocity), 0.075, 1e-7);
        EXPECT_GT(ball.velocity.z, 0.0f);
    }
}

struct MassCase {
    float mass;
    float force;
};

// The reciprocal of the mass is formed once and multiplied on; dividing the
// force by the mass rounds differently for these.
TEST(BallIntegrate, AccelerationIsForceTimesTheReciprocalMass) {
    const std::vector<MassCase> cases = {{3, 5}, {3, 7}, {4.1887903f, 15}, {4.1887903f, 17}};
    for (const MassCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mass << ", " << c.force);
        const float inverseMass = 1.0f / c.mass;
        const float acceleration = c.force * inverseMass;
        ASSERT_NE(acceleration, c.force / c.mass);
        // Rising, so free flight; dt 1 and a resting x make the acceleration the velocity.
        runStepCases({
            {"free flight", 0.1f, 1, c.mass, {c.force, 0, 0}, 1, {0, 0, 10}, {0, 0, 1},
             {acceleration, 0, 11}, {acceleration, 0, 1}, false, kNoContact},
        });
    }
}

TEST(BallIntegrate, SlidingBallStopsTheStepAfterItSinks) {
    Ball ball;
    ball.mass = 2;
    ball.radius = 0.25f;
    ball.restitution = 1;
    ball.position = {0, 0, 0.25f};
    ball.velocity = {1, 0, 0};
    ball.force = {0, 0, -16};
    ball.lastContact = kEarlierContact;

    // Level: free flight, the floor is not looked at, and gravity sinks it.
    ball.integrate(0.25f);
    expectVector(ball.position, {0.25f, 0, -0.25f});
    expectVector(ball.velocity, {1, 0, -2});
    expectVector(ball.lastContact, kNoContact);

    // Below the contact plane: put back onto it and stopped.
    ball.integrate(0.25f);
    expectVector(ball.position, {0.25f, 0, 0.25f});
    expectVector(ball.velocity, {0, 0, 0});
    expectVector(ball.lastContact, kNoContact);
}

// ---------------------------------------------------------------- ball systems

TEST(GravityBallSystem, StartsWithTheDefaultBall) {
    GravityBallSystem system(Vector3{0, 0, -9.81f});
    ASSERT_EQ(system.ballCount, 1);
    const Ball& ball = *system.balls[0];
    EXPECT_EQ(ball.mass, 4.1887903f);
    expectVector(ball.position, {-20, 0, 1.1f});
    expectVector(ball.velocity, {5, 0, 5});
    expectVector(ball.force, {0, 0, 0});
    EXPECT_EQ(ball.radius, 0.1f);
    expectVector(ball.lastContact, {0, 0, 0});
    EXPECT_EQ(ball.restitution, 1.0f);
    expectVector(system.gravity, {0, 0, -9.81f});
}

TEST(GravityBallSystem, ForceIsThatOfOneStepOnly) {
    GravityBallSystem system(Vector3{0, 0, -9.81f});
    const Vector3 weight{0, 0, 4.1887903f * -9.81f};
    for (int i = 0; i < 5; ++i) {
        system.step(0.01f);
        expectVector(system.balls[0]->force, weight);
    }
}

TEST(GravityBallSystem, FlightInFixedStepsEndsAtRest) {
    GravityBallSystem system(Vector3{0, 0, -9.81f});
    Ball& ball = *system.balls[0];
    int bounces = 0;
    int restStep = 0;
    for (int stepNumber = 1; stepNumber <= 1000 && restStep == 0; ++stepNumber) {
        const float verticalBefore = ball.velocity.z;
        system.step(0.01f);
        // Gravity only ever pulls down, so an upward turn is a bounce.
        if (verticalBefore < 0 && ball.velocity.z > 0) {
            ++bounces;
        }
        if (ball.velocity.x == 0 && ball.velocity.y == 0 && ball.velocity.z == 0) {
            restStep = stepNumber;
        }
    }
    EXPECT_EQ(bounces, 11);
    EXPECT_EQ(restStep, 533);
    EXPECT_NEAR(ball.position.x, -4.403f, 0.0005f);
    EXPECT_EQ(ball.position.y, 0.0f);
    EXPECT_EQ(ball.position.z, 0.1f);
    expectVector(ball.lastContact, kNoContact);

    // At rest it stays, with its weight still set as the force.
    const Vector3 restingAt = ball.position;
    system.step(0.01f);
    expectVector(ball.position, restingAt);
    expectVector(ball.force, {0, 0, 4.1887903f * -9.81f});
}

TEST(BallSystem, PlainSystemMovesEachBallStraightOn) {
    BallSystem system(2, 3.0f);
    ASSERT_EQ(system.ballCount, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(system.balls[i]->mass, 3.0f);
        EXPECT_EQ(system.balls[i]->radius, 0.1f);
        EXPECT_EQ(system.balls[i]->restitution, 1.0f);
        expectVector(system.balls[i]->position, {0, 0, 0});
        expectVector(system.balls[i]->lastContact, {0, 0, 0});
    }
    // Two balls on crossing paths pass through each other.
    system.balls[0]->position = {-1, 0, 5};
    system.balls[0]->velocity = {2, 0, 0};
    system.balls[1]->position = {1, 0, 5};
    system.balls[1]->velocity = {-2, 0, -1};
    system.step(0.5f);
    system.step(0.5f);
    expectVector(system.balls[0]->position, {1, 0, 5});
    expectVector(system.balls[1]->position, {-1, 0, 4});
    expectVector(system.balls[0]->force, {0, 0, 0});
    expectVector(system.balls[1]->velocity, {-2, 0, -1});
}

// Records the order in which step reaches the three operations.
class RecordingSystem : public GravityBallSystem {
public:
    RecordingSystem() : GravityBallSystem(Vector3{0, 0, -10}) { log.reserve(16); }
    void clearForces() override {
        log.push_back("clear");
        GravityBallSystem::clearForces();
    }
    void applyForces() override {
        log.push_back("apply");
        GravityBallSystem::applyForces();
    }
    void integrateAll(float dt) override {
        log.push_back("integrate");
        GravityBallSystem::integrateAll(dt);
    }
    std::vector<std::string> log;
};

TEST(BallSystem, StepDispatchesThroughOverrides) {
    RecordingSystem system;
    BallSystem& base = system;
    base.step(0.01f);
    EXPECT_EQ(system.log, (std::vector<std::string>{"clear", "apply", "integrate"}));
    expectVector(system.balls[0]->force, {0, 0, 4.1887903f * -10.0f});
}

// Gives every ball a force of its own and notes what each force held when
// applyForces came to it.
class PerBallForceSystem : public BallSystem {
public:
    PerBallForceSystem() : BallSystem(3, 2.0f) {}
    void applyForces() override {
        for (std::int32_t i = 0; i < ballCount; ++i) {
            forcesBeforeApply.push_back(balls[i]->force);
            balls[i]->force = balls[i]->force + forceOf(i);
        }
    }
    static Vector3 forceOf(std::int32_t i) { return Vector3{static_cast<float>(i), 0, -8.0f * (i + 1)}; }
    std::vector<Vector3> forcesBeforeApply;
};

// Every ball is cleared, given its own force and integrated on its own: the
// same as each ball stepped alone. A falling, a resting and a rising ball.
TEST(BallSystem, EachBallIsSteppedByItself) {
    PerBallForceSystem system;
    const Vector3 positions[3] = {{0, 0, 0.75f}, {5, 5, 3}, {-2, 1, 4}};
    const Vector3 velocities[3] = {{1, 0, -4}, {0, 0, 0}, {0, 2, 1}};
    Ball alone[3];
    for (std::int32_t i = 0; i < 3; ++i) {
        Ball& ball = *system.balls[i];
        ball.position = positions[i];
        ball.velocity = velocities[i];
        ball.force = {9, 9, 9};  // left from an earlier step
        ball.lastContact = kEarlierContact;
        alone[i] = ball;
        alone[i].force = PerBallForceSystem::forceOf(i);
        alone[i].integrate(0.25f);
    }
    system.step(0.25f);
    ASSERT_EQ(system.forcesBeforeApply.size(), 3u);
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectVector(system.forcesBeforeApply[i], {0, 0, 0});
        const Ball& ball = *system.balls[i];
        expectVector(ball.force, alone[i].force);
        expectVector(ball.position, alone[i].position);
        expectVector(ball.velocity, alone[i].velocity);
        expectVector(ball.lastContact, alone[i].lastContact);
    }
    // The three kinds of step really differ.
    EXPECT_GT(alone[0].velocity.z, 0.0f);
    expectVector(alone[1].position, {5, 5, 0.1f});
    expectVector(alone[2].lastContact, kNoContact);
}

TEST(BallSystem, ReleaseAndDeletion) {
    BallSystem* released = new GravityBallSystem(Vector3{0, 0, -9.81f});
    released->release();
    EXPECT_EQ(released->balls, nullptr);
    EXPECT_EQ(released->ballCount, 1);
    released->release();  // a second release finds nothing left to free
    delete released;

    // Deleting without release frees the balls too (the leak checker of the
    // sanitizer build would report them otherwise).
    BallSystem* unreleased = new BallSystem(3, 1.0f);
    delete unreleased;

    BallSystem empty(-4, 1.0f);
    EXPECT_EQ(empty.ballCount, 0);
    empty.step(0.1f);
}

}  // namespace
