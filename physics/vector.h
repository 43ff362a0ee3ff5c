// Vector3, Ray and Plane: the plain value types the physics rests on.
//
// Components are 32-bit floats; length, dot products and ray parameters are
// computed in double precision, as the bounce test compares distances with
// that precision. Everything is defined here, inline, so that the ball step
// compiles into straight arithmetic; the results are the same as out of line,
// since the build contracts no multiply-add.
#pragma once

#include <cmath>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }

inline Vector3 operator-(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }

inline Vector3 operator*(Vector3 a, float s) { return Vector3{a.x * s, a.y * s, a.z * s}; }

// Square root of x² + y² + z², in double precision.
inline double length(Vector3 a) {
    const double x = a.x;
    const double y = a.y;
    const double z = a.z;
    return std::sqrt(x * x + y * y + z * z);
}

// The dot product, in double precision.
inline double dot(Vector3 a, Vector3 b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

// A half-line; the direction is not normalised and its length carries meaning
// (for the ball it is a velocity, so the parameter is a time in seconds).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    // origin + direction × t, each component in double, stored as float.
    Vector3 pointAt(double t) const {
        return Vector3{static_cast<float>(direction.x * t + origin.x),
                       static_cast<float>(direction.y * t + origin.y),
                       static_cast<float>(direction.z * t + origin.z)};
    }
};

// The points p with normal · p + offset = 0. `point` is kept as given but
// plays no part in the intersection.
struct Plane {
    Vector3 point;
    Vector3 normal;
    float offset = 0.0f;
};

// The ray parameter at which the ray meets the plane; -1 when the ray runs
// parallel to it. Callers read any negative result as "no hit ahead".
inline double intersectRayPlane(const Ray& ray, const Plane& plane) {
    const double denominator = dot(plane.normal, ray.direction);
    // Exactly zero only: a tiny but non-zero slope still meets the plane, far away.
    if (denominator == 0.0) {
        return -1.0;
    }
    return -(dot(plane.normal, ray.origin) + plane.offset) / denominator;
}
