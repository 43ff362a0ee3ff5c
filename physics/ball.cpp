#include "physics/ball.h"

void Ball::integrate(float dt) {
    const double speed = length(velocity);
    // Written so that a NaN speed or height fails the test and rests the ball.
    if (!(speed > kRestSpeed) || !(position.z >= radius)) {
        velocity = Vector3{};
        position.z = radius;
        return;
    }

    lastContact = kNoContact;
    const Ray path{position, velocity};
    const Plane contactPlane{Vector3{}, Vector3{0.0f, 0.0f, 1.0f}, -radius};
    const double t = intersectRayPlane(path, contactPlane);
    const float inverseMass = 1.0f / mass;
    const Vector3 acceleration = force * inverseMass;

    if (t < 0.0) {
        // Rising or level: semi-implicit Euler, without looking at the floor.
        velocity = velocity + acceleration * dt;
        position = position + velocity * dt;
        return;
    }

    lastContact = path.pointAt(t);
    const Vector3 newVelocity = velocity + acceleration * dt;
    const Vector3 newPosition = position + newVelocity * dt;
    if (length(newPosition - position) < length(lastContact - position)) {
        position = newPosition;
        velocity = newVelocity;
        return;
    }

    // The bounce reflects the velocity the ball arrived with, not the candidate
    // one, and carries the centre on by the distance it would have overshot.
    const Vector3 damped = velocity * kFloorFriction * restitution;
    velocity = Vector3{damped.x, damped.y, -damped.z};
    const float overshoot = static_cast<float>(length(newPosition - lastContact));
    position = lastContact + velocity * overshoot;
}
