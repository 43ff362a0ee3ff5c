/*
 * Joins a frame's strings into one static record, read by reference until cleared.
 */
#include "platform/webgl_gl/drawn_text.h"

namespace web_gl {

namespace {

struct DrawnText {
    std::string text;
    float lastRow;
    bool begun;
};

DrawnText& drawn() {
    static DrawnText record{};
    return record;
}

}  // namespace

void noteDrawnString(const unsigned char* codes, int count, float row) {
    DrawnText& d = drawn();
    // Separator first, so none trails: a, b on row 1, c on row 2 give "a b", newline, "c".
    if (d.begun) d.text += row == d.lastRow ? ' ' : '\n';
    d.text.append(reinterpret_cast<const char*>(codes), static_cast<std::size_t>(count));
    d.lastRow = row;
    d.begun = true;
}

const std::string& drawnText() { return drawn().text; }

void clearDrawnText() {
    DrawnText& d = drawn();
    d.text.clear();
    // The old lastRow can stay: it is not read until begun is set.
    d.begun = false;
}

}  // namespace web_gl
