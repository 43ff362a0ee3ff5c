// The matrix stacks of the GL subset: model-view (32 deep) and projection
// (4 deep), and the calls that change the current one.
//
// [X] glMatrixMode for GL_MODELVIEW and GL_PROJECTION
// [X] glLoadIdentity, glLoadMatrixf, glMultMatrixf, glTranslatef/d,
//     glRotatef, glScalef, glOrtho, glFrustum, glPushMatrix, glPopMatrix,
//     glGetFloatv for the two matrices; all but the loads and the query
//     also go into a display list being compiled
// [ ] GL_TEXTURE matrices, glLoadMatrixd, glMultMatrixd, glRotated, glScaled
//
// Products are formed in single precision, as GL's software paths form them.
#include <cmath>
#include <cstring>

#include "platform/webgl_gl/fixed_function.h"

namespace web_gl {

// Value-initialising r clears all sixteen elements, so only the diagonal, at 0, 5, 10 and 15, has
// to be set.
Matrix identity() {
    Matrix r = {};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

// Elements lie in column order, m[column * 4 + row], as GL and the shader's mat4 take them. The
// result is a times b, so a vertex goes through b first and then a. It is built in a matrix of its
// own, so multiplyCurrent can pass the matrix it is about to overwrite.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

// Normals need the inverse transposed so that they stay at right angles to surfaces under uneven
// scaling. For a scale of 2 along x alone, c00 is 1 and det is 2, so out[0] is 0.5, while out[4]
// and out[8] come out as 1.
void normalMatrix(const Matrix& mv, float out[9]) {
    // The upper 3 x 3, a, in column order; out is inverse(a) transposed.
    const float a00 = mv.m[0], a10 = mv.m[1], a20 = mv.m[2];
    const float a01 = mv.m[4], a11 = mv.m[5], a21 = mv.m[6];
    const float a02 = mv.m[8], a12 = mv.m[9], a22 = mv.m[10];
    const float c00 = a11 * a22 - a12 * a21;
    const float c01 = a12 * a20 - a10 * a22;
    const float c02 = a10 * a21 - a11 * a20;
    // The determinant expanded along the first row, using the three cofactors already formed.
    const float det = a00 * c00 + a01 * c01 + a02 * c02;
    // A singular matrix has no inverse; inv is then 0 and all of out becomes zero instead of
    // infinities.
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    // The cofactor matrix divided by the determinant is the inverse
    // transposed; out[column * 3 + row] holds cofactor (row, column).
    out[0] = c00 * inv;
    out[1] = (a02 * a21 - a01 * a22) * inv;
    out[2] = (a01 * a12 - a02 * a11) * inv;
    out[3] = c01 * inv;
    out[4] = (a00 * a22 - a02 * a20) * inv;
    out[5] = (a02 * a10 - a00 * a12) * inv;
    out[6] = c02 * inv;
    out[7] = (a01 * a20 - a00 * a21) * inv;
    out[8] = (a00 * a11 - a01 * a10) * inv;
}

// Returns a reference into the state, so callers write the top entry in place. It stays the
// current matrix only until the mode changes or that stack is pushed or popped.
Matrix& currentMatrix(FixedState& gl) {
    return gl.matrixMode == GL_PROJECTION ? gl.projection[gl.projectionTop]
                                          : gl.modelView[gl.modelViewTop];
}

// The new matrix goes on the right, so the call made last acts on vertices first. After a
// translation by 5 along x and then a scale by 2, a vertex at x = 1 lands at 1 * 2 + 5 = 7.
void multiplyCurrent(FixedState& gl, const Matrix& m) {
    Matrix& top = currentMatrix(gl);
    top = multiply(top, m);
}

}  // namespace web_gl

using web_gl::FixedState;
using web_gl::ListCommand;
using web_gl::ListOp;
using web_gl::Matrix;

namespace {

// Into the list being compiled, or onto the current matrix now.
void applyMatrix(const Matrix& m) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (web_gl::compilingList(*gl)) {
        ListCommand command = {};
        command.op = ListOp::kMultiply;
        // Copies all 16 floats; the command's data must have room for a whole matrix.
        std::memcpy(command.data, m.m, sizeof m.m);
        web_gl::recordCommand(*gl, command);
        return;
    }
    web_gl::multiplyCurrent(*gl, m);
}

// For the operations that carry no arguments: op alone says what to do, and the rest of the
// command stays zero.
void recordSimple(FixedState& gl, ListOp op) {
    ListCommand command = {};
    command.op = op;
    web_gl::recordCommand(gl, command);
}

}  // namespace

void glMatrixMode(GLenum mode) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    // A mode outside the two is reported and raises GL_INVALID_ENUM, and the old mode stays, so
    // currentMatrix can take anything but GL_PROJECTION to be model-view.
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
        web_gl::reportUnsupported("glMatrixMode", "mode", mode);
        web_gl::setError(GL_INVALID_ENUM);
        return;
    }
    gl->matrixMode = mode;
}

void glLoadIdentity() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (web_gl::compilingList(*gl)) {
        recordSimple(*gl, ListOp::kLoadIdentity);
        return;
    }
    // Replaces the top entry only; the matrices pushed below it are kept.
    web_gl::currentMatrix(*gl) = web_gl::identity();
}

void glLoadMatrixf(const GLfloat* m) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || m == nullptr) return;
    if (web_gl::compilingList(*gl)) web_gl::reportUnsupported("glLoadMatrixf", "in a display list", 0);
    // GL hands a matrix over in column order, the layout of m, so the 16 floats are copied as they
    // come. The caller must supply all 16.
    std::memcpy(web_gl::currentMatrix(*gl).m, m, sizeof(float) * 16);
}

void glMultMatrixf(const GLfloat* m) {
    if (m == nullptr) return;
    Matrix r;
    std::memcpy(r.m, m, sizeof r.m);
    applyMatrix(r);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    // The offset belongs in the fourth column, elements 12 to 14, where it is multiplied by the
    // vertex's w.
    Matrix r = web_gl::identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    applyMatrix(r);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    glTranslatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    Matrix r = web_gl::identity();
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    applyMatrix(r);
}

// Builds the rotation about a unit axis from the cosine, the sine and t = 1 - cosine. For 90
// degrees about z, c is about 0 and s is 1, so m[1] is 1 and m[4] is -1, which turns the x axis
// into the y axis.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of no length gives no direction and would divide by zero; the call then changes
    // nothing and records nothing.
    if (length == 0.0f) return;
    x /= length;
    y /= length;
    z /= length;
    const float radians = angle * static_cast<float>(M_PI / 180.0);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    Matrix r = web_gl::identity();
    r.m[0] = x * x * t + c;
    r.m[1] = y * x * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    applyMatrix(r);
}

// Maps the box to -1..1 on each axis, with z negated because the eye looks down -z. With left 0
// and right 800, m[0] is 0.0025 and m[12] is -1, so x = 800 gives 2 - 1 = 1. The quotients are
// formed in double and narrowed once at the end.
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar) {
    Matrix r = web_gl::identity();
    r.m[0] = static_cast<float>(2.0 / (right - left));
    r.m[5] = static_cast<float>(2.0 / (top - bottom));
    r.m[10] = static_cast<float>(-2.0 / (zFar - zNear));
    r.m[12] = static_cast<float>(-(right + left) / (right - left));
    r.m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
    r.m[14] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    applyMatrix(r);
}

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar) {
    // Starts from zeros, not the identity, since m[15] must be 0: with m[11] at -1 the clip w is
    // then just minus the eye z, which gives the perspective division. For zNear 1 and zFar 3,
    // m[10] is -2 and m[14] is -3, so z = -1 goes to -1 and z = -3 goes to 3 / 3 = 1.
    Matrix r = {};
    r.m[0] = static_cast<float>(2.0 * zNear / (right - left));
    r.m[5] = static_cast<float>(2.0 * zNear / (top - bottom));
    r.m[8] = static_cast<float>((right + left) / (right - left));
    r.m[9] = static_cast<float>((top + bottom) / (top - bottom));
    r.m[10] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    r.m[11] = -1.0f;
    r.m[14] = static_cast<float>(-2.0 * zFar * zNear / (zFar - zNear));
    applyMatrix(r);
}

void glPushMatrix() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (web_gl::compilingList(*gl)) {
        recordSimple(*gl, ListOp::kPushMatrix);
        return;
    }
    if (gl->matrixMode == GL_PROJECTION) {
        // Checked before the copy, so nothing is written past the array. With a depth of 4 the top
        // runs from 0 to 3, and a push at 3 raises the error and leaves the stack as it was.
        if (gl->projectionTop + 1 >= web_gl::kProjectionDepth) return web_gl::setError(GL_STACK_OVERFLOW);
        // The new top starts as a copy of the old one, so the current matrix is the same just
        // after a push.
        gl->projection[gl->projectionTop + 1] = gl->projection[gl->projectionTop];
        ++gl->projectionTop;
    } else {
        if (gl->modelViewTop + 1 >= web_gl::kModelViewDepth) return web_gl::setError(GL_STACK_OVERFLOW);
        gl->modelView[gl->modelViewTop + 1] = gl->modelView[gl->modelViewTop];
        ++gl->modelViewTop;
    }
}

void glPopMatrix() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (web_gl::compilingList(*gl)) {
        recordSimple(*gl, ListOp::kPopMatrix);
        return;
    }
    // A reference to the chosen stack's index, so the decrement below changes the state itself.
    // The popped matrix stays in the array until a later push overwrites it.
    int& top = gl->matrixMode == GL_PROJECTION ? gl->projectionTop : gl->modelViewTop;
    if (top == 0) return web_gl::setError(GL_STACK_UNDERFLOW);
    --top;
}
