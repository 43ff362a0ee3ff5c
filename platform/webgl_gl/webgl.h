// The WebGL calls of emscripten's GL library under their second names
// (emscripten_glClear for glClear), so that the GL 1.1 subset can define the
// GL names itself and still reach WebGL. Declared here because emscripten's
// headers name them only through GetProcAddress.
#pragma once

#include "platform/gl.h"

#include <GL/glext.h>

extern "C" {
// With C linkage a symbol carries no parameter types, so a signature here that differs from the
// library's definition passes the compiler unnoticed.
void emscripten_glActiveTexture(GLenum texture);
void emscripten_glAttachShader(GLuint program, GLuint shader);
// Takes effect at the next emscripten_glLinkProgram, so it has to come before the link.
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const GLchar* name);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBufferData(GLenum target, long size, const void* data, GLenum usage);
// Overwrites part of the store made by emscripten_glBufferData; offset plus size, both in bytes,
// must stay within it, or GL raises an error and writes nothing.
void emscripten_glBufferSubData(GLenum target, long offset, long size, const void* data);
void emscripten_glClear(GLbitfield mask);
void emscripten_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void emscripten_glClearDepthf(GLfloat depth);
void emscripten_glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
// Returns no result: failure shows only when GL_COMPILE_STATUS is read through
// emscripten_glGetShaderiv.
void emscripten_glCompileShader(GLuint shader);
GLuint emscripten_glCreateProgram();
GLuint emscripten_glCreateShader(GLenum type);
void emscripten_glCullFace(GLenum mode);
void emscripten_glDeleteBuffers(GLsizei n, const GLuint* buffers);
void emscripten_glDeleteProgram(GLuint program);
void emscripten_glDeleteShader(GLuint shader);
void emscripten_glDepthFunc(GLenum func);
void emscripten_glDepthMask(GLboolean flag);
void emscripten_glDisable(GLenum cap);
void emscripten_glDisableVertexAttribArray(GLuint index);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
// With an element buffer bound, indices is a byte offset into it, not an address: starting at the
// sixth 16-bit index, counted from zero, means passing 12.
void emscripten_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void emscripten_glEnable(GLenum cap);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glFinish();
void emscripten_glFlush();
void emscripten_glFrontFace(GLenum mode);
void emscripten_glGenBuffers(GLsizei n, GLuint* buffers);
GLint emscripten_glGetAttribLocation(GLuint program, const GLchar* name);
void emscripten_glGetIntegerv(GLenum name, GLint* data);
void emscripten_glGetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
void emscripten_glGetProgramiv(GLuint program, GLenum name, GLint* value);
void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
void emscripten_glGetShaderiv(GLuint shader, GLenum name, GLint* value);
// Gives -1 for a name that is not an active uniform, and uploads to location -1 are silently
// ignored.
GLint emscripten_glGetUniformLocation(GLuint program, const GLchar* name);
void emscripten_glLineWidth(GLfloat width);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glPixelStorei(GLenum name, GLint value);
void emscripten_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* pixels);
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* source,
                               const GLint* length);
void emscripten_glUniform4fv(GLint location, GLsizei count, const GLfloat* value);
// Matrices are read column by column, nine floats each; WebGL 1 accepts only GL_FALSE for
// transpose.
void emscripten_glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value);
void emscripten_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value);
void emscripten_glUseProgram(GLuint program);
// Sets the constant that every vertex receives while the attribute's array is disabled; the fourth
// component becomes 1.
void emscripten_glVertexAttrib3fv(GLuint index, const GLfloat* value);
void emscripten_glVertexAttrib4fv(GLuint index, const GLfloat* value);
// Remembers the buffer bound to GL_ARRAY_BUFFER at the time of the call, so bind first; pointer is
// then a byte offset. With normalized set, an unsigned byte of 255 reaches the shader as 1.0.
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type,
                                      GLboolean normalized, GLsizei stride, const void* pointer);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
}
