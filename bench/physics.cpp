// How long the physics takes: one ball-step for systems of different sizes,
// and the longest single frame the clock can be asked for.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "physics/ball_system.h"
#include "scene/clock.h"
#include "scene/settings.h"

namespace {

constexpr float kStep = 0.01f;
// A ball launched from the start state comes to rest after 533 steps of
// 0.01 s; relaunching well before that keeps every step a moving one.
constexpr int kStepsPerFlight = 400;

// Many balls under gravity: the scene's system holds exactly one.
class ManyBalls : public BallSystem {
public:
    explicit ManyBalls(std::int32_t count) : BallSystem(count, 4.1887903f) {}
    void applyForces() override {
        for (std::int32_t i = 0; i < ballCount; ++i) {
            Ball& ball = *balls[i];
            ball.force = ball.force + gravity * ball.mass;
        }
    }
    Vector3 gravity{0.0f, 0.0f, -9.81f};
};

// Spreads the balls over heights and speeds so that their flights, bounces
// and plain moves do not all fall on the same steps.
void launch(BallSystem& system) {
    for (std::int32_t i = 0; i < system.ballCount; ++i) {
        Ball& ball = *system.balls[i];
        const float spread = static_cast<float>(i % 97) * 0.01f;
        ball.position = Vector3{-20.0f, 0.0f, 1.1f + spread};
        ball.velocity = Vector3{5.0f, spread, 5.0f - spread};
        ball.radius = 0.1f;
        ball.restitution = 1.0f;
    }
}

void reportPerBallStep(benchmark::State& state, std::int64_t ballSteps) {
    // An inverted rate is seconds per ball-step; the report prints it with an
    // SI prefix, so "34.1ns" reads as 34.1 nanoseconds.
    state.counters["per_ball_step"] = benchmark::Counter(
        static_cast<double>(ballSteps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Steps the system once per iteration, relaunching it before any ball rests.
void stepFlights(benchmark::State& state, BallSystem& system) {
    launch(system);
    int steps = 0;
    for (auto _ : state) {
        system.step(kStep);
        if (++steps == kStepsPerFlight) {
            steps = 0;
            launch(system);
        }
        benchmark::ClobberMemory();
    }
    reportPerBallStep(state, static_cast<std::int64_t>(state.iterations()) * system.ballCount);
}

void BM_DefaultSystemStep(benchmark::State& state) {
    GravityBallSystem system(Vector3{0.0f, 0.0f, -9.81f});
    stepFlights(state, system);
}
BENCHMARK(BM_DefaultSystemStep);

void BM_ManyBallsStep(benchmark::State& state) {
    ManyBalls system(static_cast<std::int32_t>(state.range(0)));
    stepFlights(state, system);
}
BENCHMARK(BM_ManyBallsStep)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A 10-second gap between frames while running: 101 sub-steps in one call.
void BM_TenSecondFrame(benchmark::State& state) {
    const SceneSettings saved = sceneSettings;
    sceneSettings.simulationRunning = true;
    sceneSettings.slowMotionFactor = 1.0f;
    Ball& ball = *ballSystem->balls[0];
    const Ball start = ball;
    for (auto _ : state) {
        ball = start;
        advanceSimulation(10000);
        benchmark::DoNotOptimize(ball.position);
    }
    ball = start;
    sceneSettings = saved;
    reportPerBallStep(state, static_cast<std::int64_t>(state.iterations()) * 101);
}
BENCHMARK(BM_TenSecondFrame);

}  // namespace

BENCHMARK_MAIN();
