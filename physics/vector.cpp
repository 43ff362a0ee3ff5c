/*
 * Adds, subtracts and scales vectors in float, but measures lengths and solves ray-plane hits in
 * double.
 */
#include "physics/vector.h"

#include <cmath>

Vector3 operator+(Vector3 a, Vector3 b) {
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 operator-(Vector3 a, Vector3 b) {
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 operator*(Vector3 a, float s) {
    return Vector3{a.x * s, a.y * s, a.z * s};
}

double length(Vector3 a) {
    // Widened before squaring: a component of 1e30 squares to 1e60, which a float cannot hold.
    const double x = a.x;
    const double y = a.y;
    const double z = a.z;
    return std::sqrt(x * x + y * y + z * z);
}

Vector3 Ray::pointAt(double t) const {
    return Vector3{static_cast<float>(direction.x * t + origin.x),
                   static_cast<float>(direction.y * t + origin.y),
                   static_cast<float>(direction.z * t + origin.z)};
}

namespace {

double dot(Vector3 a, Vector3 b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

}  // namespace

double intersectRayPlane(const Ray& ray, const Plane& plane) {
    const double denominator = dot(plane.normal, ray.direction);
    // Exactly zero only: a tiny but non-zero slope still meets the plane, far away.
    if (denominator == 0.0) {
        return -1.0;
    }
    // With normal (0, 0, 1), offset -0.1, origin z 1.1 and direction z -5, this gives -(1.1 - 0.1)
    // / -5 = 0.2; a rising direction makes it negative.
    return -(dot(plane.normal, ray.origin) + plane.offset) / denominator;
}
