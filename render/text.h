// Text made of flat outline-font glyphs in display lists, one list per
// character code, built once per GL context.
#pragma once

#include "app/gl_window.h"
#include "platform/gl.h"
#include "platform/win32.h"

// One text holds at most kTextBufferSize - 1 characters; longer ones are cut.
constexpr int kTextBufferSize = 256;

// First of the 256 list names of the current context; 0 while none exist.
extern GLuint fontListBase;

// Per character code, in em units (the em square is 1.0). Codes 0 to 254 are
// filled by each build; 255 and codes the face has no glyph for stay zero.
extern GLYPHMETRICSFLOAT glyphMetrics[256];

// Glyph lists and metrics for codes 0 to 254 from a bold outline face,
// taken through the window's device context. Its GL context must be current.
void buildOutlineFont(GlWindow& window);

// printf-style, with a point as the decimal separator whatever the locale;
// draws the text right-aligned at x with its baseline on y, in the plane z of
// the current model-view space, and leaves the matrix as it was. A null
// format draws nothing.
void drawText3D(float x, float y, float z, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// Deletes the lists of the current context.
void freeOutlineFont();
