// The glyphs of the browser build's one face, made at build time by the
// native build (glyphs/make_glyph_data.cpp) with the Linux driver's outline
// code from the face the Linux driver picks for the same request, and
// compiled into the program as data.
//
// For each Windows-1252 code 0 to 255: its metrics in em units and its flat
// filled outline as independent triangles in the plane z = 0, facing +z, as
// x, y pairs in em units.
#pragma once

#include <cstdint>

namespace web_glyphs {

constexpr int kCodes = 256;

struct GlyphEntry {
    float blackBoxX;
    float blackBoxY;
    float originX;
    float originY;
    float cellIncX;
    float cellIncY;
    std::uint32_t firstPoint;  // in kPoints, counted in points (x, y pairs)
    std::uint32_t pointCount;  // a multiple of 3
};

extern const GlyphEntry kGlyphs[kCodes];
extern const float kPoints[];
// The face's family and style, and its file on the machine that built it.
extern const char kFaceName[];
extern const char kFaceFile[];

}  // namespace web_glyphs
