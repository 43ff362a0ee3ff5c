#include "render/text.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <locale.h>

GLuint fontListBase = 0;
GLYPHMETRICSFLOAT glyphMetrics[256] = {};

namespace {

// The text display is read as numbers with a decimal point; a user's locale
// must not turn 1.10 into 1,10. Formatting runs under a "C" numeric locale of
// its own, made once, which leaves the program's locale alone.
#ifdef _WIN32
_locale_t numericLocale() {
    static _locale_t c = _create_locale(LC_NUMERIC, "C");
    return c;
}

// Length of the text now in `buffer`, cut to size - 1 characters.
int formatText(char* buffer, std::size_t size, const char* format, va_list args) {
    // The legacy _vsnprintf family neither terminates nor counts on overflow.
    const int n = numericLocale() != nullptr
                      ? _vsnprintf_l(buffer, size - 1, format, numericLocale(), args)
                      : _vsnprintf(buffer, size - 1, format, args);
    buffer[size - 1] = '\0';
    if (n >= 0 && static_cast<std::size_t>(n) < size - 1) return n;
    return static_cast<int>(std::strlen(buffer));
}
#else
locale_t numericLocale() {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

int formatText(char* buffer, std::size_t size, const char* format, va_list args) {
    const locale_t c = numericLocale();
    const locale_t previous = c != static_cast<locale_t>(0) ? uselocale(c) : static_cast<locale_t>(0);
    const int n = std::vsnprintf(buffer, size, format, args);
    if (c != static_cast<locale_t>(0)) uselocale(previous);
    if (n < 0) return -1;
    return static_cast<std::size_t>(n) < size ? n : static_cast<int>(size - 1);
}
#endif

}  // namespace

void buildOutlineFont(GlWindow& window) {
    numericLocale();  // made here, so that no frame has to make it
    // A failed conversion must leave no advances of an earlier context behind.
    std::memset(glyphMetrics, 0, sizeof glyphMetrics);
    fontListBase = glGenLists(256);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FF_DONTCARE | DEFAULT_PITCH,
                             nullptr);
    if (font == nullptr) return;
    // The font is needed only while the outlines are made.
    HGDIOBJ previous = SelectObject(window.hdc, font);
    wglUseFontOutlinesA(window.hdc, 0, 255, fontListBase, 0.0f, 0.0f, WGL_FONT_POLYGONS,
                        glyphMetrics);
    SelectObject(window.hdc, previous);
    DeleteObject(font);
}

void drawText3D(float x, float y, float z, const char* format, ...) {
    if (format == nullptr) return;
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    const int length = formatText(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return;

    float width = 0.0f;
    for (int i = 0; i < length; ++i) {
        width += glyphMetrics[static_cast<unsigned char>(text[i])].gmfCellIncX;
    }
    glTranslatef(x - width, y, z);
    glPushAttrib(GL_LIST_BIT);
    glListBase(fontListBase);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    glPopAttrib();
    glTranslatef(-x, -y, -z);
}

void freeOutlineFont() {
    // Without a build there is nothing of ours to delete: names from 0 on
    // could belong to anyone.
    if (fontListBase == 0) return;
    glDeleteLists(fontListBase, 256);
    fontListBase = 0;
}
