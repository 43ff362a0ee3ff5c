#include "physics/ball_system.h"

#include <cstddef>

// Allocation uses plain new: the program uses no exceptions, so running out of
// memory for a handful of balls ends it, as it would for any other allocation.
BallSystem::BallSystem(std::int32_t count, float mass)
    : ballCount(count < 0 ? 0 : count), balls(new Ball*[static_cast<std::size_t>(ballCount)]) {
    for (std::int32_t i = 0; i < ballCount; ++i) {
        Ball* ball = new Ball;
        ball->mass = mass;
        ball->radius = 0.1f;
        ball->restitution = 1.0f;
        balls[i] = ball;
    }
}

void BallSystem::release() {
    if (balls == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < ballCount; ++i) {
        delete balls[i];
        balls[i] = nullptr;
    }
    delete[] balls;
    balls = nullptr;
}

void BallSystem::clearForces() {
    for (std::int32_t i = 0; i < ballCount; ++i) {
        balls[i]->force = Vector3{};
    }
}

void BallSystem::applyForces() {}

void BallSystem::integrateAll(float dt) {
    for (std::int32_t i = 0; i < ballCount; ++i) {
        balls[i]->integrate(dt);
    }
}

void BallSystem::step(float dt) {
    clearForces();
    applyForces();
    integrateAll(dt);
}

// Whatever release has not freed yet; a system deleted without release leaks nothing.
BallSystem::~BallSystem() {
    BallSystem::release();
}

GravityBallSystem::GravityBallSystem(Vector3 gravity) : BallSystem(1, 1.0f), gravity(gravity) {
    Ball& ball = *balls[0];
    ball.radius = 0.1f;
    ball.position = Vector3{-20.0f, 0.0f, ball.radius + 1.0f};
    ball.velocity = Vector3{5.0f, 0.0f, 5.0f};
    ball.mass = 4.1887903f;
    ball.restitution = 1.0f;
}

void GravityBallSystem::applyForces() {
    for (std::int32_t i = 0; i < ballCount; ++i) {
        Ball& ball = *balls[i];
        ball.force = ball.force + gravity * ball.mass;
    }
}
