// Vector3, Ray and Plane: the plain value types the physics rests on.
//
// Components are 32-bit floats; length, dot products and ray parameters are
// computed in double precision, as the bounce test compares distances with
// that precision.
#pragma once

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vector3 operator+(Vector3 a, Vector3 b);
Vector3 operator-(Vector3 a, Vector3 b);
Vector3 operator*(Vector3 a, float s);

// Square root of x² + y² + z², in double precision.
double length(Vector3 a);

// A half-line; the direction is not normalised and its length carries meaning
// (for the ball it is a velocity, so the parameter is a time in seconds).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    // origin + direction × t, each component in double, stored as float.
    Vector3 pointAt(double t) const;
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
double intersectRayPlane(const Ray& ray, const Plane& plane);
