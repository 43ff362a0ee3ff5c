// The mouse-driven rotation of the whole scene: an arcball that maps window
// points onto a sphere filling the window, and the rotation records that
// drawing multiplies onto the model-view matrix.
#pragma once

#include <cstdint>

#include "physics/vector.h"

// (x, y, z) is the vector part, w the scalar part; need not be normalised.
struct Quaternion {
    float x;
    float y;
    float z;
    float w;
};

// Column by column: row r, column c at index 3c + r.
struct Matrix3 {
    float m[9];
};

// Column by column, as glMultMatrixf takes it: row r, column c at 4c + r.
struct Matrix4 {
    float m[16];
};

// A window point in client pixels, origin top left, y down.
struct Point2f {
    float x;
    float y;
};

struct ArcballController {
    ArcballController(float width, float height);

    // Scales for a client area of width x height pixels.
    void setBounds(float width, float height);
    void mapToSphere(Point2f point, Vector3& out) const;
    void click(Point2f point);
    // Updates dragVector; when out is given, the rotation from click to drag.
    void drag(Point2f point, Quaternion* out);

    Vector3 clickVector;
    Vector3 dragVector;
    float widthScale;
    float heightScale;
};

// Written by the window procedure (point and buttons) and by updateArcball
// (dragging); initScene clears leftButtonDown and dragging.
struct MouseState {
    Point2f mousePoint;
    std::uint8_t leftButtonDown;
    std::uint8_t rightButtonDown;
    std::uint8_t dragging;
};

extern ArcballController arcball;
extern MouseState mouseState;
extern Matrix4 sceneTransform;
extern Matrix3 lastRotation;
extern Matrix3 thisRotation;

void matrix3FromQuaternion(const Quaternion& q, Matrix3& out);
// left := left × right; the operands may be the same record.
void multiplyMatrix3(Matrix3& left, const Matrix3& right);
void scaleRotationPart(Matrix4& m, float s);
void setRotationKeepScale(Matrix4& m, const Matrix3& r);

// The mouse step of the frame: right button resets, left-button drag turns.
void updateArcball();
