// One ball: its physical state and the time step with the floor bounce.
#pragma once

#include "physics/vector.h"

// At or below this speed (m/s) a ball is put to rest.
constexpr double kRestSpeed = 1e-6;

// lastContact while no floor contact is predicted for the current step.
constexpr Vector3 kNoContact{0.0f, 0.0f, -1000.0f};

// Applied to all three velocity components in a bounce, before restitution.
constexpr float kFloorFriction = 0.75f;

struct Ball {
    float mass = 0.0f;      // kg, positive
    Vector3 position;       // m, centre
    Vector3 velocity;       // m/s
    Vector3 force;          // N, this sub-step's forces only
    float radius = 0.0f;    // m; the centre rests on the floor at z = radius
    Vector3 lastContact;    // where the centre is predicted to reach z = radius
    float restitution = 0.0f;

    // Advances the ball by dt seconds (zero or positive): a rest step, a
    // free-flight step, a plain move towards the floor, or a bounce.
    void integrate(float dt);
};
