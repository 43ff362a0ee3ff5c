#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/ball_system.h"
#include "scene/clock.h"
#include "scene/settings.h"

namespace {

// Stands in for the scene's ball system and records every sub-step it is given.
class SubStepRecorder : public BallSystem {
public:
    SubStepRecorder() : BallSystem(1, 1.0f) { steps.reserve(256); }
    void step(float dt) override { steps.push_back(dt); }
    std::vector<float> steps;
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings = sceneSettings;
        savedSystem = ballSystem;
        ballSystem = &recorder;
        sceneSettings.elapsedSeconds = 0;
        sceneSettings.simulationRunning = true;
    }
    void TearDown() override {
        ballSystem = savedSystem;
        sceneSettings = savedSettings;
    }

    SubStepRecorder recorder;
    SceneSettings savedSettings{};
    BallSystem* savedSystem = nullptr;
};

struct SubStepCase {
    std::uint32_t milliseconds;
    float factor;
    float dt;
    int count;
};

TEST_F(ClockTest, SplitsTheFrameIntoEqualSubSteps) {
    // The millisecond factor is the float 0.001, a little above a thousandth:
    // at 99 ms that lifts dt one float above 0.099f.
    const float above99 = std::nextafter(0.099f, 1.0f);
    const std::vector<SubStepCase> cases = {
        {0, 1, 0.0f, 1},          {16, 1, 0.016f, 1},  {99, 1, above99, 1},
        {100, 1, 0.1f, 2},        {250, 1, 0.25f, 3},  {1000, 16, 1.0f / 16, 1},
        {1600, 16, 0.1f, 2},      {10000, 1, 10.0f, 101},
    };
    for (const SubStepCase& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        recorder.steps.clear();
        sceneSettings.elapsedSeconds = 0;
        sceneSettings.slowMotionFactor = c.factor;
        advanceSimulation(c.milliseconds);
        EXPECT_EQ(sceneSettings.elapsedSeconds, c.dt);
        ASSERT_EQ(recorder.steps.size(), static_cast<std::size_t>(c.count));
        for (float subStep : recorder.steps) {
            EXPECT_EQ(subStep, c.dt / static_cast<float>(c.count));
        }
    }
}

TEST_F(ClockTest, PausedClockDoesNothing) {
    sceneSettings.simulationRunning = false;
    sceneSettings.elapsedSeconds = 3.5f;
    for (std::uint32_t ms : {0u, 16u, 10000u, 0xFFFFFFFFu}) {
        advanceSimulation(ms);
    }
    EXPECT_EQ(sceneSettings.elapsedSeconds, 3.5f);
    EXPECT_TRUE(recorder.steps.empty());
}

// The simulated time is the clock's own: it passes by the slowed-down time
// whether or not there is a ball system to step.
TEST_F(ClockTest, TimePassesWithoutABallSystem) {
    ballSystem = nullptr;
    sceneSettings.slowMotionFactor = 2;
    advanceSimulation(250);
    EXPECT_EQ(sceneSettings.elapsedSeconds, 0.125f);
    advanceSimulation(250);
    EXPECT_EQ(sceneSettings.elapsedSeconds, 0.25f);
}

TEST_F(ClockTest, FactorFourOverOneSecond) {
    sceneSettings.slowMotionFactor = 4;
    // 62 frames of 16 ms and one of 8 ms: one second of real time.
    for (int i = 0; i < 62; ++i) {
        advanceSimulation(16);
    }
    advanceSimulation(8);
    EXPECT_NEAR(sceneSettings.elapsedSeconds, 0.25f, 1e-6f);
    EXPECT_EQ(recorder.steps.size(), 63u);
}

// 100 ms are two sub-steps of 0.05 s of the default ball, both rising:
// x = -20 + 2 x 0.25, and in z the float sums of semi-implicit Euler.
TEST_F(ClockTest, DrivesTheRealBallSystem) {
    GravityBallSystem system(Vector3{0, 0, -9.81f});
    ballSystem = &system;
    advanceSimulation(100);
    EXPECT_EQ(system.balls[0]->position.x, -19.5f);
    EXPECT_EQ(system.balls[0]->position.z, 0x1.86c3cap+0f);  // 1.526425
    EXPECT_EQ(system.balls[0]->velocity.z, 0x1.01374cp+2f);  // 4.019
}

}  // namespace
