// Glyph outlines into display lists: the geometry half of wglUseFontOutlinesA,
// shared by the Linux layer (at run time, into the display list being
// compiled) and the browser build (at build time, recorded into its glyph
// data by platform/web/glyphs/make_glyph_data.cpp).
//
// FreeType reads the outline in design units; the curves are flattened to
// segments, the GLU tessellator fills the contours with the non-zero winding
// rule, and the list that is being compiled receives the glyph in em units
// (the em square measures 1.0), followed by a translation by the advance.
// Needs a current GL context with glNewList open; allocates while it works,
// which happens once per context at start-up, never in a frame.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/win32.h"

namespace font_outline {

struct OutlineRequest {
    double deviationUnits;  // chordal deviation in design units, > 0
    double extrusion;       // depth in em, >= 0; 0 gives a flat glyph
    bool lines;             // WGL_FONT_LINES: contours as line loops
};

// The Unicode code point of a Windows-1252 code, or 0 for the five codes the
// code page leaves undefined (and for anything above 255).
unsigned long unicodeFromWindows1252(unsigned long code);

// Compiles the already loaded glyph of `face` (FT_LOAD_NO_SCALE) into the
// open display list and fills `metrics` in em units.
void compileLoadedGlyph(FT_Face face, const OutlineRequest& request, GLYPHMETRICSFLOAT& metrics);

}  // namespace font_outline
