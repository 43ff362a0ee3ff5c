// The GL subset's calls that go straight to WebGL: clearing, the depth
// and face state, the viewport, line width, the colour mask, flushing and
// reading back. Each makes the draws kept so far first (gl_renderer.cpp),
// and keeps in the state what a context given back must be set up with.
//
// [X] glClear, glClearColor, glClearDepth, glDepthFunc, glDepthMask,
//     glViewport, glCullFace, glFrontFace, glLineWidth, glColorMask,
//     glFlush, glFinish, glReadPixels (GL_RGBA, GL_UNSIGNED_BYTE)
#include <cstring>

#include "platform/webgl_gl/fixed_function.h"
#include "platform/webgl_gl/webgl.h"

using web_gl::FixedState;

void glLineWidth(GLfloat width) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    gl->lineWidth = width;
    emscripten_glLineWidth(width);
}

void glClear(GLbitfield mask) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    emscripten_glClear(mask);
}
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    const float colour[4] = {r, g, b, a};
    std::memcpy(gl->clearColour, colour, sizeof colour);
    emscripten_glClearColor(r, g, b, a);
}
void glClearDepth(GLclampd depth) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    gl->clearDepth = static_cast<float>(depth);
    emscripten_glClearDepthf(gl->clearDepth);
}
void glDepthFunc(GLenum func) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    gl->depthFunc = func;
    emscripten_glDepthFunc(func);
}
void glDepthMask(GLboolean flag) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    gl->depthMask = flag != GL_FALSE;
    emscripten_glDepthMask(flag);
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    // Size messages can come before a context exists (a popup learns its
    // size inside CreateWindowExA); GL then has nothing to set.
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    emscripten_glViewport(x, y, width, height);
    gl->viewport[0] = x;
    gl->viewport[1] = y;
    gl->viewport[2] = width;
    gl->viewport[3] = height;
}
void glCullFace(GLenum mode) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    gl->cullFaceMode = mode;
    emscripten_glCullFace(mode);
}
void glFrontFace(GLenum mode) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    gl->frontFace = mode;
    emscripten_glFrontFace(mode);
}
// Masks what draws write; the draws kept so far are made with the mask before.
void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    emscripten_glColorMask(red, green, blue, alpha);
}
void glFlush() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    emscripten_glFlush();
}
void glFinish() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    emscripten_glFinish();
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels) {
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE) {
        web_gl::reportUnsupported("glReadPixels", "format", format);
        return;
    }
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    web_gl::flushDraws(*gl);
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    emscripten_glReadPixels(x, y, width, height, format, type, pixels);
}
