// A fixed set of balls advanced one sub-step at a time, and its gravity variant.
#pragma once

#include <cstdint>

#include "physics/ball.h"

class BallSystem {
public:
    // `count` balls of `mass`, every vector (0, 0, 0). Radius and
    // restitution are 0.1 and 1.0, as the gravity system's ball starts.
    // A negative count makes a system of no balls.
    BallSystem(std::int32_t count, float mass);
    BallSystem(const BallSystem&) = delete;
    BallSystem& operator=(const BallSystem&) = delete;

    // Frees every ball and the array; called once, right before deletion.
    virtual void release();
    virtual void clearForces();
    virtual void applyForces();
    virtual void integrateAll(float dt);
    // clearForces, applyForces, integrateAll, each through virtual dispatch.
    virtual void step(float dt);
    virtual ~BallSystem();

    std::int32_t ballCount;
    Ball** balls;
};

class GravityBallSystem : public BallSystem {
public:
    // One ball: radius 0.1 at (-20, 0, 1.1), velocity (5, 0, 5), mass
    // 4.1887903 and restitution 1.0, the editor's default start state.
    explicit GravityBallSystem(Vector3 gravity);

    void applyForces() override;

    Vector3 gravity;
};

// The scene's one ball system, made before the entry runs and released and
// deleted by the entry after its last window has closed.
extern BallSystem* ballSystem;
