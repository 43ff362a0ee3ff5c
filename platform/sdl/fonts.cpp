// Fonts of the Linux driver: the face for CreateFontA and the glyph outlines
// for wglUseFontOutlinesA, over fontconfig, FreeType and the GLU tessellator.
//
// [X] outline faces (TrueType, OpenType/CFF) matched by face name, weight,
//     italic and an outline-only precision (OUT_TT_PRECIS, OUT_TT_ONLY_PRECIS)
// [X] codes as Windows-1252; symbol fonts through their F000 page
// [X] WGL_FONT_POLYGONS (flat or extruded) and WGL_FONT_LINES glyphs, with
//     their metrics in em units
// [ ] width, escapement, orientation, underline, strike-out, charset, clip
//     precision, quality and pitch: ignored
// [ ] bitmap fonts, wglUseFontBitmapsA, text drawing through GDI
//
// A request that no installed outline face can meet says so on standard
// error, with the package that brings one.
#include <fontconfig/fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/outline/font_outline.h"
#include "platform/sdl/driver.h"

// The driver's font: the face fontconfig chose for the request.
struct FontFace {
    std::string file;
    int faceIndex = 0;
};

namespace {

using font_outline::OutlineRequest;

bool faceIsOutline(FcPattern* font) {
    FcBool outline = FcFalse;
    return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

// Fills `result` from the first font of the sorted candidates that is usable.
bool takeFace(FcPattern* font, bool outlineOnly, FontFace& result) {
    if (outlineOnly && !faceIsOutline(font)) return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return false;
    }
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    result.file = reinterpret_cast<const char*>(file);
    result.faceIndex = index;
    return true;
}

// FreeType names its errors only when built to; the number always tells.
void reportFreeTypeFailure(const char* freeTypeCall, const char* file, FT_Error error) {
    const char* name = FT_Error_String(error);
    char cause[512];
    std::snprintf(cause, sizeof cause, "%s%s%s failed with FreeType error 0x%02x%s%s", file,
                  file[0] != '\0' ? ": " : "", freeTypeCall, static_cast<unsigned>(error),
                  name != nullptr ? " " : "", name != nullptr ? name : "");
    sdl_driver::reportFailure("wglUseFontOutlinesA", cause);
}

}  // namespace

void* sdl_driver::createFont(const win32_core::FontRequest& request) {
    const int height = request.height;
    const int weight = request.weight;
    const bool italic = request.italic;
    const DWORD outPrecision = request.outPrecision;
    const char* faceName = request.faceName;
    if (!FcInit()) {
        sdl_driver::reportFailure("CreateFontA", "fontconfig could not be initialised (FcInit)");
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        sdl_driver::reportFailure("CreateFontA", "out of memory (FcPatternCreate)");
        return nullptr;
    }
    const char* asked = faceName != nullptr && faceName[0] != '\0' ? faceName : "Arial";

    if (faceName != nullptr && faceName[0] != '\0') {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
    } else {
        // What the Windows font mapper gives a nameless request; fontconfig
        // knows its metric-compatible substitutes, and sans-serif backs it up.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Arial"));
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    }
    if (weight > 0) {
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 1000 ? 1000 : weight));
    }
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    const bool outlineOnly = outPrecision == OUT_TT_PRECIS || outPrecision == OUT_TT_ONLY_PRECIS;
    if (outlineOnly) FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    if (height != 0) FcPatternAddDouble(pattern, FC_PIXEL_SIZE, std::abs(height));

    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FontFace chosen;
    bool found = false;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        found = takeFace(match, outlineOnly, chosen);
        FcPatternDestroy(match);
    }
    if (!found) {
        // The best match was a bitmap face: walk the ranked list for the
        // nearest outline one.
        if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
            for (int i = 0; i < sorted->nfont && !found; ++i) {
                found = takeFace(sorted->fonts[i], outlineOnly, chosen);
            }
            FcFontSetDestroy(sorted);
        }
    }
    FcPatternDestroy(pattern);
    if (!found) {
        // Without a face the text display stays empty; say what would fill it.
        char cause[320];
        std::snprintf(cause, sizeof cause,
                      "no %sfont matches \"%.100s\"; install one, e.g. the Debian package "
                      "fonts-liberation2",
                      outlineOnly ? "outline (TrueType or OpenType) " : "", asked);
        sdl_driver::reportFailure("CreateFontA", cause);
        return nullptr;
    }

    return new FontFace(chosen);
}

void sdl_driver::deleteFont(void* font) { delete static_cast<FontFace*>(font); }

bool sdl_driver::compileGlyphOutlines(void* chosenFace, const win32_core::GlyphOutlineRequest& outline,
                                     GLYPHMETRICSFLOAT* metrics) {
    const FontFace* font = static_cast<const FontFace*>(chosenFace);
    const FLOAT deviation = outline.deviation;
    // Display lists need a context; without one nothing could be compiled.
    if (glGetString(GL_VERSION) == nullptr) return false;

    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library)) {
        reportFreeTypeFailure("FT_Init_FreeType", "", error);
        return false;
    }
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library, font->file.c_str(), font->faceIndex, &face)) {
        reportFreeTypeFailure("FT_New_Face", font->file.c_str(), error);
        FT_Done_FreeType(library);
        return false;
    }
    bool symbolMap = false;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
        (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 &&
         !(symbolMap = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0))) {
        std::string cause = font->file + " has no scalable outlines with a Unicode or symbol map";
        sdl_driver::reportFailure("wglUseFontOutlinesA", cause.c_str());
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }

    OutlineRequest request;
    request.deviationUnits = deviation > 0.0f ? deviation * face->units_per_EM : 1.0;
    request.extrusion = outline.extrusion;
    request.lines = outline.format == WGL_FONT_LINES;

    for (DWORD i = 0; i < outline.count; ++i) {
        const unsigned long code = static_cast<unsigned long>(outline.first) + i;
        GLYPHMETRICSFLOAT glyphMetrics = {};
        // Symbol fonts keep their glyphs in the private-use page at F000.
        unsigned long codePoint = font_outline::unicodeFromWindows1252(code);
        if (symbolMap && codePoint != 0) codePoint = 0xF000 + code;
        const FT_UInt glyphIndex = codePoint != 0 ? FT_Get_Char_Index(face, codePoint) : 0;

        glNewList(outline.listBase + i, GL_COMPILE);
        if (glyphIndex != 0 &&
            FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
            font_outline::compileLoadedGlyph(face, request, glyphMetrics);
        }
        glEndList();
        if (metrics != nullptr) metrics[i] = glyphMetrics;
    }

    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
