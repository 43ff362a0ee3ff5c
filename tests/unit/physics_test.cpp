#include <gtest/gtest.h>

#include <cmath>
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
