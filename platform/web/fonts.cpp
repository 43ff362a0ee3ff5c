// Fonts of the browser driver: the one face for CreateFontA and the glyph
// lists for wglUseFontOutlinesA, from the glyphs made at build time
// (glyph_data.h).
//
// [X] one outline face, the one the Linux driver picks for the program's
//     request (a bold Arial, or its metric-compatible substitute), whatever
//     face, weight or style is asked for
// [X] codes as Windows-1252, WGL_FONT_POLYGONS flat (extrusion 0): each
//     list draws its glyph's triangles at z = 0 facing +z and ends with a
//     translation by its advance; metrics in em units
// [ ] other faces, italic, WGL_FONT_LINES, extruded glyphs, a deviation
//     other than the finest: reported, and the call fails (for a deviation
//     the finest outlines are used)
// [ ] bitmap fonts, wglUseFontBitmapsA, text drawing through GDI
//
// Why at build time: the browser build then needs no FreeType, no GLU
// tessellator and no font file of its own, and starts without tessellating
// 255 glyphs; the triangles are those the Linux driver makes from the same face.
#include <cstring>
#include <string>

#include "platform/webgl_gl/fixed_function.h"
#include "platform/web/glyph_data.h"
#include "platform/web/driver.h"

namespace {

// Every font is the one face; its token only has to be told from null.
char faceToken;

void compileGlyph(const web_glyphs::GlyphEntry& glyph) {
    glNormal3f(0.0f, 0.0f, 1.0f);
    if (glyph.pointCount > 0) {
        glBegin(GL_TRIANGLES);
        const float* p = web_glyphs::kPoints + 2 * glyph.firstPoint;
        for (std::uint32_t i = 0; i < glyph.pointCount; ++i, p += 2) glVertex3f(p[0], p[1], 0.0f);
        glEnd();
    }
    glTranslatef(glyph.cellIncX, 0.0f, 0.0f);
}

}  // namespace

void* web_driver::createFont(const win32_core::FontRequest& request) {
    if (request.italic || (request.weight != 0 && request.weight != FW_BOLD) ||
        (request.faceName != nullptr && request.faceName[0] != '\0')) {
        std::string cause = std::string("only ") + web_glyphs::kFaceName +
                            " is in the browser build; it stands in for the face asked for";
        static bool said = false;
        if (!said) reportFailure("CreateFontA", cause.c_str());
        said = true;
    }
    return &faceToken;
}


bool web_driver::compileGlyphOutlines(void*, const win32_core::GlyphOutlineRequest& request,
                                     GLYPHMETRICSFLOAT* metrics) {
    if (request.format != WGL_FONT_POLYGONS) {
        web_gl::reportUnsupported("wglUseFontOutlinesA", "format", static_cast<GLenum>(request.format));
        return false;
    }
    if (request.extrusion != 0.0f) {
        web_gl::reportUnsupported("wglUseFontOutlinesA", "extrusion", 0);
        return false;
    }
    if (web_gl::current() == nullptr) return false;
    for (DWORD i = 0; i < request.count; ++i) {
        const DWORD code = request.first + i;
        GLYPHMETRICSFLOAT glyphMetrics = {};
        glNewList(request.listBase + i, GL_COMPILE);
        if (code < static_cast<DWORD>(web_glyphs::kCodes)) {
            const web_glyphs::GlyphEntry& glyph = web_glyphs::kGlyphs[code];
            compileGlyph(glyph);
            glyphMetrics.gmfBlackBoxX = glyph.blackBoxX;
            glyphMetrics.gmfBlackBoxY = glyph.blackBoxY;
            glyphMetrics.gmfptGlyphOrigin.x = glyph.originX;
            glyphMetrics.gmfptGlyphOrigin.y = glyph.originY;
            glyphMetrics.gmfCellIncX = glyph.cellIncX;
            glyphMetrics.gmfCellIncY = glyph.cellIncY;
        }
        glEndList();
        if (metrics != nullptr) metrics[i] = glyphMetrics;
    }
    return true;
}
