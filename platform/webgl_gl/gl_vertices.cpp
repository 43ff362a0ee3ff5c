// Immediate mode of the GL subset: glBegin/glEnd, the vertex and its current
// normal and colour, and how each kind of primitive is drawn.
//
// [X] GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP, GL_TRIANGLES,
//     GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_QUAD_STRIP, GL_POLYGON
// [X] glVertex2f/3f/3fv/3d, glNormal3f/3fv/3d, glColor3ub/4ub/3f/4f
// [X] polygons drawn filled as triangles, or in line mode as the edges of
//     each polygon (a quad's four sides, a triangle's three), as GL draws them
// [X] at most 65535 vertices between one glBegin and its glEnd
// [ ] edge flags, texture coordinates, glRect, vertex arrays, glArrayElement
//
// Outside a display list each glEnd is drawn with the vertices it has
// (gl_renderer.cpp keeps them by their place in the frame); inside one the
// batch goes into the list (gl_lists.cpp).
#include <cstring>

#include "platform/webgl_gl/fixed_function.h"

namespace web_gl {

// Tells the modes that polygonIndices turns into triangles and edges from the rest. Points and the
// line modes give false, as does a value outside the list.
bool isPolygon(GLenum mode) {
    switch (mode) {
        case GL_TRIANGLES:
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
        case GL_QUADS:
        case GL_QUAD_STRIP:
        case GL_POLYGON: return true;
        default: return false;
    }
}

namespace {

// Appends one triangle to both index lists: three indices to fill, and its three sides to edges as
// pairs of line ends. Indices are narrowed to 16 bits, so a, b and c must not exceed 65535 or they
// wrap to other vertices.
void triangle(std::vector<std::uint16_t>& fill, std::vector<std::uint16_t>& edges, std::uint32_t a,
              std::uint32_t b, std::uint32_t c) {
    const std::uint16_t v[3] = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                static_cast<std::uint16_t>(c)};
    fill.insert(fill.end(), v, v + 3);
    const std::uint16_t e[6] = {v[0], v[1], v[1], v[2], v[2], v[0]};
    edges.insert(edges.end(), e, e + 6);
}

// A quad's two triangles; in line mode only its four sides, no diagonal.
void quad(std::vector<std::uint16_t>& fill, std::vector<std::uint16_t>& edges, std::uint32_t a,
          std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const std::uint16_t v[4] = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(d)};
    // The cut runs from b to d, giving a-b-d and b-c-d. Both keep the turning direction of
    // a-b-c-d, so the two halves face the same way.
    const std::uint16_t f[6] = {v[0], v[1], v[3], v[1], v[2], v[3]};
    fill.insert(fill.end(), f, f + 6);
    const std::uint16_t e[8] = {v[0], v[1], v[1], v[2], v[2], v[3], v[3], v[0]};
    edges.insert(edges.end(), e, e + 8);
}

}  // namespace

// Appends to fill and edges without clearing them, so a caller that reuses its vectors must empty
// them first. Every index is offset by first, the position of the batch's first vertex in its
// buffer. Vertices left over from an incomplete primitive are dropped: 7 vertices of GL_TRIANGLES
// give two triangles. Points and lines append nothing.
void polygonIndices(GLenum mode, std::uint32_t first, std::uint32_t count,
                    std::vector<std::uint16_t>& fill, std::vector<std::uint16_t>& edges) {
    switch (mode) {
        case GL_TRIANGLES:
            // The test adds to i instead of subtracting from count, because count is unsigned and
            // count - 2 would wrap to a huge number for 0 or 1 vertices.
            for (std::uint32_t i = 0; i + 2 < count; i += 3) triangle(fill, edges, first + i, first + i + 1, first + i + 2);
            return;
        case GL_TRIANGLE_STRIP:
            // Every other triangle is turned, so that all face the same way.
            for (std::uint32_t i = 0; i + 2 < count; ++i) {
                if (i % 2 == 0) {
                    triangle(fill, edges, first + i, first + i + 1, first + i + 2);
                } else {
                    // Vertices 0 to 3 give 0-1-2 and then 2-1-3; swapping the first two corners
                    // undoes the flip that a strip makes at each step.
                    triangle(fill, edges, first + i + 1, first + i, first + i + 2);
                }
            }
            return;
        case GL_TRIANGLE_FAN:
            // Five vertices give 0-1-2, 0-2-3 and 0-3-4, all sharing the first vertex.
            for (std::uint32_t i = 1; i + 1 < count; ++i) triangle(fill, edges, first, first + i, first + i + 1);
            return;
        case GL_QUADS:
            for (std::uint32_t i = 0; i + 3 < count; i += 4) {
                quad(fill, edges, first + i, first + i + 1, first + i + 2, first + i + 3);
            }
            return;
        case GL_QUAD_STRIP:
            for (std::uint32_t i = 0; i + 3 < count; i += 2) {
                // A strip's vertices come in pairs across it, so the last two are swapped to walk
                // round the quad. Six vertices give 0-1-3-2 and 2-3-5-4; in plain order the sides
                // would cross.
                quad(fill, edges, first + i, first + i + 1, first + i + 3, first + i + 2);
            }
            return;
        case GL_POLYGON:
            // The fill loop does nothing below three vertices, but the edge loop would still draw
            // an outline for one or two.
            if (count < 3) return;
            for (std::uint32_t i = 1; i + 1 < count; ++i) {
                // The fan is written straight into fill, not through triangle(), which would add
                // its inner diagonals to the edges.
                const std::uint16_t f[3] = {static_cast<std::uint16_t>(first),
                                            static_cast<std::uint16_t>(first + i),
                                            static_cast<std::uint16_t>(first + i + 1)};
                fill.insert(fill.end(), f, f + 3);
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                edges.push_back(static_cast<std::uint16_t>(first + i));
                // The remainder closes the outline: with 5 vertices the last edge runs from 4 back
                // to 0.
                edges.push_back(static_cast<std::uint16_t>(first + (i + 1) % count));
            }
            return;
        default: return;
    }
}

}  // namespace web_gl

using web_gl::FixedState;
using web_gl::ListCommand;
using web_gl::ListOp;

namespace {

// Clamps to 0..1 and rounds to the nearest byte, so 0.5 gives 128. The negated test also sends NaN
// to 0, which a plain c <= 0 would let through to an undefined cast.
std::uint8_t toByte(float c) {
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

void vertex(float x, float y, float z) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || !gl->inBegin) return;
    // With at most 65535 vertices the highest index is 65534, which fits 16 bits and stays clear
    // of 0xFFFF, the primitive restart index in WebGL 2. Vertices past the limit are reported and
    // dropped; those before it are kept.
    if (gl->pending.size() >= 0xFFFF) {
        web_gl::reportUnsupported("glVertex", "more vertices in one glBegin than", 0xFFFF);
        return;
    }
    web_gl::Vertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    // The vertex takes a copy of the current normal and colour, so a later change affects only the
    // vertices that follow it.
    std::memcpy(v.normal, gl->normal, sizeof v.normal);
    for (int i = 0; i < 4; ++i) v.colour[i] = toByte(gl->colour[i]);
    gl->pending.push_back(v);
}

void normal(float x, float y, float z) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    gl->normal[0] = x;
    gl->normal[1] = y;
    gl->normal[2] = z;
    if (!web_gl::compilingList(*gl)) return;
    // The batch is recorded only at glEnd, so a command recorded here would land ahead of it in
    // the list. The flag is set instead, and glEnd records the final normal after the batch.
    if (gl->inBegin) {
        gl->pendingOwnNormals = true;
        return;
    }
    ListCommand command = {};
    command.op = ListOp::kNormal;
    std::memcpy(command.data, gl->normal, sizeof gl->normal);
    web_gl::recordCommand(*gl, command);
}

void colour(float r, float g, float b, float a) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    gl->colour[0] = r;
    gl->colour[1] = g;
    gl->colour[2] = b;
    gl->colour[3] = a;
    if (!web_gl::compilingList(*gl)) {
        web_gl::trackColour(*gl);
        return;
    }
    if (gl->inBegin) {
        gl->pendingOwnColours = true;
        return;
    }
    ListCommand command = {};
    command.op = ListOp::kColour;
    std::memcpy(command.data, gl->colour, sizeof gl->colour);
    web_gl::recordCommand(*gl, command);
}

}  // namespace

void glBegin(GLenum mode) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (gl->inBegin) return web_gl::setError(GL_INVALID_OPERATION);
    // The ten modes run without a gap from GL_POINTS, 0, to GL_POLYGON, 9, and GLenum is unsigned,
    // so one comparison covers the range.
    if (mode > GL_POLYGON) {
        web_gl::reportUnsupported("glBegin", "mode", mode);
        return web_gl::setError(GL_INVALID_ENUM);
    }
    gl->inBegin = true;
    gl->beginMode = mode;
    gl->pending.clear();
    gl->pendingOwnNormals = false;
    gl->pendingOwnColours = false;
}

void glEnd() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (!gl->inBegin) return web_gl::setError(GL_INVALID_OPERATION);
    gl->inBegin = false;
    if (gl->pending.empty()) return;
    web_gl::Batch batch = {};
    batch.mode = gl->beginMode;
    batch.vertexCount = static_cast<std::uint32_t>(gl->pending.size());
    batch.ownNormals = gl->pendingOwnNormals;
    batch.ownColours = gl->pendingOwnColours;
    if (web_gl::compilingList(*gl)) {
        web_gl::recordBatch(*gl, batch, gl->pending);
        // What the batch leaves current is current after it when the list runs.
        if (batch.ownNormals) normal(gl->normal[0], gl->normal[1], gl->normal[2]);
        if (batch.ownColours) colour(gl->colour[0], gl->colour[1], gl->colour[2], gl->colour[3]);
        return;
    }
    web_gl::drawImmediate(*gl, batch.mode, gl->pending);
}

void glVertex2f(GLfloat x, GLfloat y) { vertex(x, y, 0.0f); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex(x, y, z); }
void glVertex3fv(const GLfloat* v) { vertex(v[0], v[1], v[2]); }
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    vertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { normal(x, y, z); }
void glNormal3fv(const GLfloat* v) { normal(v[0], v[1], v[2]); }
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    normal(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// Dividing by 255 is undone by toByte, so a byte colour reaches the vertex unchanged. Alpha
// becomes opaque.
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) {
    colour(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    colour(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { colour(r, g, b, 1.0f); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { colour(r, g, b, a); }
