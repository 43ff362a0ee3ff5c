#include "scene/arcball.h"

#include <cmath>

MouseState mouseState = {{0.0f, 0.0f}, 0, 0, 0};

Matrix4 sceneTransform = {{1.0f, 0.0f, 0.0f, 0.0f,
                           0.0f, 1.0f, 0.0f, 0.0f,
                           0.0f, 0.0f, 1.0f, 0.0f,
                           0.0f, 0.0f, 0.0f, 1.0f}};

namespace {

constexpr Matrix3 kIdentity3 = {{1.0f, 0.0f, 0.0f,
                                 0.0f, 1.0f, 0.0f,
                                 0.0f, 0.0f, 1.0f}};

// Below this cross-product length the click and drag points are taken as
// the same (or opposite) and the drag gives no rotation.
constexpr double kMinimumCrossLength = 0.00001;

// Indices of the 3 x 3 rotation block inside a column-major 4 x 4 matrix.
constexpr int kRotationIndex[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

// A span of one pixel or less would make the scale infinite; treating it as
// one pixel keeps the mapping finite for a window that small.
float scaleForSize(float size) {
    float span = size - 1.0f;
    if (!(span >= 1.0f)) {
        span = 1.0f;
    }
    return 1.0f / (span * 0.5f);
}

}  // namespace

Matrix3 lastRotation = kIdentity3;
Matrix3 thisRotation = kIdentity3;

ArcballController::ArcballController(float width, float height)
    : clickVector{}, dragVector{}, widthScale(0.0f), heightScale(0.0f) {
    setBounds(width, height);
}

void ArcballController::setBounds(float width, float height) {
    widthScale = scaleForSize(width);
    heightScale = scaleForSize(height);
}

void ArcballController::mapToSphere(Point2f point, Vector3& out) const {
    const float x = point.x * widthScale - 1.0f;
    const float y = 1.0f - point.y * heightScale;
    const float lengthSquared = x * x + y * y;
    if (lengthSquared > 1.0f) {
        // Outside the inscribed circle: the nearest point on the rim.
        const float norm = std::sqrt(lengthSquared);
        out = Vector3{x / norm, y / norm, 0.0f};
    } else {
        out = Vector3{x, y, std::sqrt(1.0f - lengthSquared)};
    }
}

void ArcballController::click(Point2f point) {
    mapToSphere(point, clickVector);
}

void ArcballController::drag(Point2f point, Quaternion* out) {
    mapToSphere(point, dragVector);
    if (out == nullptr) {
        return;
    }
    const Vector3 c = clickVector;
    const Vector3 d = dragVector;
    const Vector3 perpendicular{c.y * d.z - c.z * d.y, c.z * d.x - c.x * d.z, c.x * d.y - c.y * d.x};
    if (length(perpendicular) > kMinimumCrossLength) {
        // Not halved: the scene turns by twice the angle between the points,
        // so a drag across half the window turns it half a revolution.
        *out = Quaternion{perpendicular.x, perpendicular.y, perpendicular.z,
                          c.x * d.x + c.y * d.y + c.z * d.z};
    } else {
        *out = Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void matrix3FromQuaternion(const Quaternion& q, Matrix3& out) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = q.x * s;
    const float ys = q.y * s;
    const float zs = q.z * s;
    const float wx = q.w * xs;
    const float wy = q.w * ys;
    const float wz = q.w * zs;
    const float xx = q.x * xs;
    const float xy = q.x * ys;
    const float xz = q.x * zs;
    const float yy = q.y * ys;
    const float yz = q.y * zs;
    const float zz = q.z * zs;

    out.m[0] = 1.0f - (yy + zz);
    out.m[1] = xy + wz;
    out.m[2] = xz - wy;
    out.m[3] = xy - wz;
    out.m[4] = 1.0f - (xx + zz);
    out.m[5] = yz + wx;
    out.m[6] = xz + wy;
    out.m[7] = yz - wx;
    out.m[8] = 1.0f - (xx + yy);
}

void multiplyMatrix3(Matrix3& left, const Matrix3& right) {
    // Formed in full before it is stored: left and right may be one record.
    Matrix3 product;
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                sum += left.m[3 * k + row] * right.m[3 * column + k];
            }
            product.m[3 * column + row] = sum;
        }
    }
    left = product;
}

void scaleRotationPart(Matrix4& m, float s) {
    for (int index : kRotationIndex) {
        m.m[index] *= s;
    }
}

void setRotationKeepScale(Matrix4& m, const Matrix3& r) {
    float sumOfSquares = 0.0f;
    for (int index : kRotationIndex) {
        sumOfSquares += m.m[index] * m.m[index];
    }
    const float scale = std::sqrt(sumOfSquares * 0.33333334f);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            m.m[4 * column + row] = r.m[3 * column + row];
        }
    }
    scaleRotationPart(m, scale);
}

void updateArcball() {
    if (mouseState.rightButtonDown) {
        lastRotation = kIdentity3;
        thisRotation = kIdentity3;
        setRotationKeepScale(sceneTransform, thisRotation);
    }

    if (!mouseState.dragging) {
        if (mouseState.leftButtonDown) {
            lastRotation = thisRotation;
            mouseState.dragging = 1;
            arcball.click(mouseState.mousePoint);
        }
        return;
    }

    if (mouseState.leftButtonDown) {
        Quaternion turn;
        arcball.drag(mouseState.mousePoint, &turn);
        matrix3FromQuaternion(turn, thisRotation);
        multiplyMatrix3(thisRotation, lastRotation);
        setRotationKeepScale(sceneTransform, thisRotation);
    } else {
        mouseState.dragging = 0;
    }
}
