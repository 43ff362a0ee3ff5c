// Fonts of the browser layer: CreateFontA, SelectObject, DeleteObject and
// wglUseFontOutlinesA over the glyphs made at build time (glyph_data.h).
//
// [X] one outline face, the one the Linux layer picks for the program's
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
// 255 glyphs; the triangles are those the Linux layer makes from the same face.
#include <cstring>
#include <string>

#include "platform/web/fixed_function.h"
#include "platform/web/glyph_data.h"
#include "platform/web/layer.h"

struct HFONT__ {
    int selections = 0;
};

namespace {

std::unordered_set<HFONT>& liveFonts() { return web_layer::state().fonts; }

bool isLiveFont(HGDIOBJ object) { return liveFonts().count(static_cast<HFONT>(object)) != 0; }

HFONT selectedFont(HDC hdc) {
    web_layer::DeviceContext* dc = web_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr || dc->selectedObject == nullptr) return nullptr;
    return isLiveFont(dc->selectedObject) ? static_cast<HFONT>(dc->selectedObject) : nullptr;
}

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

HFONT CreateFontA(int, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, DWORD, LPCSTR faceName) {
    if (italic || (weight != 0 && weight != FW_BOLD) ||
        (faceName != nullptr && faceName[0] != '\0')) {
        std::string cause = std::string("only ") + web_glyphs::kFaceName +
                            " is in the browser build; it stands in for the face asked for";
        static bool said = false;
        if (!said) web_layer::reportFailure("CreateFontA", cause.c_str());
        said = true;
    }
    HFONT font = new HFONT__();
    liveFonts().insert(font);
    return font;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    web_layer::DeviceContext* dc = web_layer::deviceContextFromHandle(hdc);
    if (dc == nullptr) return nullptr;
    if (object != nullptr && !isLiveFont(object)) return nullptr;
    HGDIOBJ previous = dc->selectedObject;
    if (previous != nullptr && isLiveFont(previous)) --static_cast<HFONT>(previous)->selections;
    if (object != nullptr) ++static_cast<HFONT>(object)->selections;
    dc->selectedObject = object;
    return previous;
}

void web_layer::dropSelection(HGDIOBJ& selectedObject) {
    if (selectedObject != nullptr && isLiveFont(selectedObject)) {
        --static_cast<HFONT>(selectedObject)->selections;
    }
    selectedObject = nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr || !isLiveFont(object)) return FALSE;
    HFONT font = static_cast<HFONT>(object);
    if (font->selections > 0) return FALSE;
    liveFonts().erase(font);
    delete font;
    return TRUE;
}

BOOL wglUseFontOutlinesA(HDC hdc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                         FLOAT extrusion, int format, LPGLYPHMETRICSFLOAT metrics) {
    if (format != WGL_FONT_POLYGONS) {
        web_gl::reportUnsupported("wglUseFontOutlinesA", "format", static_cast<GLenum>(format));
        return FALSE;
    }
    if (!(deviation >= 0.0f) || extrusion != 0.0f) {
        if (extrusion > 0.0f) web_gl::reportUnsupported("wglUseFontOutlinesA", "extrusion", 0);
        return FALSE;
    }
    if (selectedFont(hdc) == nullptr || web_gl::current() == nullptr) return FALSE;
    for (DWORD i = 0; i < count; ++i) {
        const DWORD code = first + i;
        GLYPHMETRICSFLOAT glyphMetrics = {};
        glNewList(listBase + i, GL_COMPILE);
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
    return TRUE;
}
