// Makes the browser build's glyph data (platform/web/glyph_data.h) on the
// build machine: picks the face the Linux driver picks for the program's font
// request, runs the Linux driver's outline code on codes 0 to 255 as
// wglUseFontOutlinesA does (finest deviation, flat filled polygons), and
// writes what that code would have compiled into each display list as C++
// data. It prints the face's file, so that its licence can go beside it.
//
//   make_glyph_data OUTPUT.cpp
//
// A native program of the build; it records the outline code's GL calls
// itself instead of drawing them (no GL context, no display).
#include <fontconfig/fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/outline/font_outline.h"

namespace {

// What one display list received from the outline code. A flat polygon
// glyph is: normals (0, 0, 1), at most one GL_TRIANGLES block at z = 0, and
// the translation by the advance; anything else is not a glyph this data
// can hold.
struct Recording {
    std::vector<float> points;  // x, y pairs
    int blocks = 0;
    bool inBlock = false;
    bool translated = false;
    float translateX = 0.0f;
    std::string problem;

    void fail(const std::string& what) {
        if (problem.empty()) problem = what;
    }
};

Recording* recording = nullptr;

}  // namespace

// The outline code's GL calls, recorded.
void glBegin(GLenum mode) {
    if (mode != GL_TRIANGLES) recording->fail("a primitive other than GL_TRIANGLES");
    if (recording->inBlock || recording->blocks > 0) recording->fail("more than one block");
    recording->inBlock = true;
    ++recording->blocks;
}
void glEnd() { recording->inBlock = false; }
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    if (!recording->inBlock) recording->fail("a vertex outside a block");
    if (z != 0.0) recording->fail("a vertex off the plane z = 0");
    recording->points.push_back(static_cast<float>(x));
    recording->points.push_back(static_cast<float>(y));
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (x != 0.0f || y != 0.0f || z != 1.0f) recording->fail("a normal other than +z");
}
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    glNormal3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    if (recording->translated || y != 0.0f || z != 0.0f) recording->fail("an unexpected translation");
    recording->translated = true;
    recording->translateX = x;
}

namespace {

bool faceIsOutline(FcPattern* font) {
    FcBool outline = FcFalse;
    return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

bool takeFace(FcPattern* font, std::string& file, int& index) {
    if (!faceIsOutline(font)) return false;
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) return false;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    file = reinterpret_cast<const char*>(path);
    return true;
}

// The Linux driver's CreateFontA for the program's request: no face name (so
// Arial, or what fontconfig puts in its place), bold, roman, outline only,
// 12 pixels.
bool findFace(std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Arial"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(700));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 12.0);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    bool found = false;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        found = takeFace(match, file, index);
        FcPatternDestroy(match);
    }
    if (!found) {
        if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
            for (int i = 0; i < sorted->nfont && !found; ++i) found = takeFace(sorted->fonts[i], file, index);
            FcFontSetDestroy(sorted);
        }
    }
    FcPatternDestroy(pattern);
    return found;
}

// A float as a C++ literal that reads back as the same float.
std::string literal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    if (out.find_first_of(".en") == std::string::npos) out += ".0";
    return out + "f";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_glyph_data OUTPUT.cpp\n");
        return 2;
    }
    std::string file;
    int faceIndex = 0;
    if (!findFace(file, faceIndex)) {
        std::fprintf(stderr,
                     "make_glyph_data: no bold outline face for Arial or sans-serif; install one, "
                     "e.g. the Debian package fonts-liberation2\n");
        return 1;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), faceIndex, &face) != 0 ||
        !FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        std::fprintf(stderr, "make_glyph_data: %s has no scalable outlines with a Unicode map\n",
                     file.c_str());
        return 1;
    }

    // wglUseFontOutlinesA's request for a deviation of 0: one design unit.
    font_outline::OutlineRequest request;
    request.deviationUnits = 1.0;
    request.extrusion = 0.0;
    request.lines = false;

    std::vector<GLYPHMETRICSFLOAT> metrics(256);
    std::vector<Recording> glyphs(256);
    for (unsigned long code = 0; code < 256; ++code) {
        Recording& glyph = glyphs[code];
        recording = &glyph;
        const unsigned long codePoint = font_outline::unicodeFromWindows1252(code);
        const FT_UInt glyphIndex = codePoint != 0 ? FT_Get_Char_Index(face, codePoint) : 0;
        if (glyphIndex != 0 && FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
            font_outline::compileLoadedGlyph(face, request, metrics[code]);
            if (glyph.translateX != metrics[code].gmfCellIncX) glyph.fail("a translation other than the advance");
        }
        if (!glyph.problem.empty()) {
            std::fprintf(stderr, "make_glyph_data: code %lu: the outline code gave %s\n", code,
                         glyph.problem.c_str());
            return 1;
        }
    }
    const std::string faceName = std::string(face->family_name ? face->family_name : "?") + " " +
                                 (face->style_name ? face->style_name : "");
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by make_glyph_data from %s; not to be edited.\n", file.c_str());
    std::fprintf(out, "#include \"platform/web/glyph_data.h\"\n\nnamespace web_glyphs {\n\n");
    std::fprintf(out, "const char kFaceName[] = %s;\n", quoted(faceName).c_str());
    std::fprintf(out, "const char kFaceFile[] = %s;\n\n", quoted(file).c_str());
    std::fprintf(out, "const GlyphEntry kGlyphs[kCodes] = {\n");
    std::uint32_t first = 0;
    for (int code = 0; code < 256; ++code) {
        const GLYPHMETRICSFLOAT& m = metrics[code];
        const std::uint32_t count = static_cast<std::uint32_t>(glyphs[code].points.size() / 2);
        std::fprintf(out, "    {%s, %s, %s, %s, %s, %s, %u, %u},\n", literal(m.gmfBlackBoxX).c_str(),
                     literal(m.gmfBlackBoxY).c_str(), literal(m.gmfptGlyphOrigin.x).c_str(),
                     literal(m.gmfptGlyphOrigin.y).c_str(), literal(m.gmfCellIncX).c_str(),
                     literal(m.gmfCellIncY).c_str(), first, count);
        first += count;
    }
    std::fprintf(out, "};\n\nconst float kPoints[] = {\n");
    for (const Recording& glyph : glyphs) {
        for (std::size_t i = 0; i < glyph.points.size(); ++i) {
            std::fprintf(out, "%s,%s", literal(glyph.points[i]).c_str(), i % 8 == 7 ? "\n" : "");
        }
    }
    std::fprintf(out, "0.0f};\n\n}  // namespace web_glyphs\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}
