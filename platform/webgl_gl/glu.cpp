// The GLU of the GL subset: the perspective projection and the quadric
// sphere, drawn through the subset's own immediate mode as GLU draws them.
//
// [X] gluPerspective
// [X] gluNewQuadric, gluDeleteQuadric, gluQuadricDrawStyle(GLU_FILL),
//     gluQuadricNormals(GLU_SMOOTH), gluQuadricOrientation(GLU_OUTSIDE)
// [X] gluSphere: the two caps as triangle fans, the stacks between as quad
//     strips, with GLU's vertex order and normals, so that the facets and
//     their edges in line mode are GLU's
// [ ] the other quadrics (cylinder, disk), texture coordinates, the other
//     draw styles, normals and orientation
// [ ] the GLU tessellator, NURBS, gluLookAt, gluOrtho2D, gluProject: the
//     browser build needs none of them (the glyphs come tessellated, fonts.cpp)
#include <cmath>
#include <new>

#include "platform/webgl_gl/fixed_function.h"

struct GLUquadric {
    GLenum drawStyle = GLU_FILL;
    GLenum normals = GLU_SMOOTH;
    GLenum orientation = GLU_OUTSIDE;
};

namespace {

constexpr int kCacheSize = 240;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double radians = fovy / 2 * kPi / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0) return;
    const double cotangent = std::cos(radians) / sine;
    GLfloat m[16] = {};
    m[0] = static_cast<GLfloat>(cotangent / aspect);
    m[5] = static_cast<GLfloat>(cotangent);
    m[10] = static_cast<GLfloat>(-(zFar + zNear) / deltaZ);
    m[11] = -1.0f;
    m[14] = static_cast<GLfloat>(-2 * zNear * zFar / deltaZ);
    glMultMatrixf(m);
}

GLUquadric* gluNewQuadric() { return new (std::nothrow) GLUquadric(); }

void gluDeleteQuadric(GLUquadric* quadric) { delete quadric; }

void gluQuadricDrawStyle(GLUquadric* quadric, GLenum drawStyle) {
    if (quadric == nullptr) return;
    if (drawStyle != GLU_FILL) web_gl::reportUnsupported("gluQuadricDrawStyle", "style", drawStyle);
    quadric->drawStyle = drawStyle;
}

void gluQuadricNormals(GLUquadric* quadric, GLenum normals) {
    if (quadric == nullptr) return;
    if (normals != GLU_SMOOTH) web_gl::reportUnsupported("gluQuadricNormals", "normals", normals);
    quadric->normals = normals;
}

void gluQuadricOrientation(GLUquadric* quadric, GLenum orientation) {
    if (quadric == nullptr) return;
    if (orientation != GLU_OUTSIDE) {
        web_gl::reportUnsupported("gluQuadricOrientation", "orientation", orientation);
    }
    quadric->orientation = orientation;
}

void gluSphere(GLUquadric* quadric, GLdouble radius, GLint slices, GLint stacks) {
    if (quadric == nullptr) return;
    if (slices >= kCacheSize) slices = kCacheSize - 1;
    if (stacks >= kCacheSize) stacks = kCacheSize - 1;
    if (slices < 2 || stacks < 1 || radius < 0.0) return;

    // Angles and their sines and cosines in single precision, as GLU keeps them.
    GLfloat sinSlice[kCacheSize], cosSlice[kCacheSize];
    GLfloat sinStackUnit[kCacheSize], cosStackUnit[kCacheSize];
    GLfloat sinStack[kCacheSize], cosStack[kCacheSize];
    for (int i = 0; i < slices; ++i) {
        const GLfloat angle = static_cast<GLfloat>(2 * kPi * i / slices);
        sinSlice[i] = static_cast<GLfloat>(std::sin(angle));
        cosSlice[i] = static_cast<GLfloat>(std::cos(angle));
    }
    for (int j = 0; j <= stacks; ++j) {
        const GLfloat angle = static_cast<GLfloat>(kPi * j / stacks);
        sinStackUnit[j] = static_cast<GLfloat>(std::sin(angle));
        cosStackUnit[j] = static_cast<GLfloat>(std::cos(angle));
        sinStack[j] = static_cast<GLfloat>(radius * std::sin(angle));
        cosStack[j] = static_cast<GLfloat>(radius * std::cos(angle));
    }
    // The poles come to a point.
    sinStack[0] = 0.0f;
    sinStack[stacks] = 0.0f;
    sinSlice[slices] = sinSlice[0];
    cosSlice[slices] = cosSlice[0];
    const GLfloat r = static_cast<GLfloat>(radius);

    if (stacks >= 2) {
        // The cap at +z.
        GLfloat ring = sinStack[1];
        GLfloat z = cosStack[1];
        GLfloat ringUnit = sinStackUnit[1];
        GLfloat zUnit = cosStackUnit[1];
        glNormal3f(sinSlice[0] * sinStackUnit[0], cosSlice[0] * sinStackUnit[0], cosStackUnit[0]);
        glBegin(GL_TRIANGLE_FAN);
        glVertex3f(0.0f, 0.0f, r);
        for (int i = slices; i >= 0; --i) {
            glNormal3f(sinSlice[i] * ringUnit, cosSlice[i] * ringUnit, zUnit);
            glVertex3f(ring * sinSlice[i], ring * cosSlice[i], z);
        }
        glEnd();

        // The cap at -z.
        ring = sinStack[stacks - 1];
        z = cosStack[stacks - 1];
        ringUnit = sinStackUnit[stacks - 1];
        zUnit = cosStackUnit[stacks - 1];
        // GLU takes the pole's slice by the stack count; past the slices
        // there is none, and the pole's sine makes the term vanish anyway.
        const GLfloat poleSin = stacks <= slices ? sinSlice[stacks] : 0.0f;
        const GLfloat poleCos = stacks <= slices ? cosSlice[stacks] : 1.0f;
        glNormal3f(poleSin * sinStackUnit[stacks], poleCos * sinStackUnit[stacks],
                   cosStackUnit[stacks]);
        glBegin(GL_TRIANGLE_FAN);
        glVertex3f(0.0f, 0.0f, -r);
        for (int i = 0; i <= slices; ++i) {
            glNormal3f(sinSlice[i] * ringUnit, cosSlice[i] * ringUnit, zUnit);
            glVertex3f(ring * sinSlice[i], ring * cosSlice[i], z);
        }
        glEnd();
    }

    const int start = stacks >= 2 ? 1 : 0;
    const int finish = stacks >= 2 ? stacks - 1 : stacks;
    for (int j = start; j < finish; ++j) {
        const GLfloat zLow = cosStack[j];
        const GLfloat zHigh = cosStack[j + 1];
        const GLfloat ringLow = sinStack[j];
        const GLfloat ringHigh = sinStack[j + 1];
        const GLfloat ringUnitHigh = sinStackUnit[j + 1];
        const GLfloat zUnitHigh = cosStackUnit[j + 1];
        const GLfloat ringUnitLow = sinStackUnit[j];
        const GLfloat zUnitLow = cosStackUnit[j];
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i) {
            glNormal3f(sinSlice[i] * ringUnitHigh, cosSlice[i] * ringUnitHigh, zUnitHigh);
            glVertex3f(ringHigh * sinSlice[i], ringHigh * cosSlice[i], zHigh);
            glNormal3f(sinSlice[i] * ringUnitLow, cosSlice[i] * ringUnitLow, zUnitLow);
            glVertex3f(ringLow * sinSlice[i], ringLow * cosSlice[i], zLow);
        }
        glEnd();
    }
}
