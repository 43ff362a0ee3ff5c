// The words a frame draws, as the program gave them: every string of
// byte-sized list names it runs with glCallLists (the outline font's text,
// whose names are the character codes). The browser driver hands them to the
// page at each swap, so that the page can show the text display as page text
// and a screen reader can read it, without reading pixels back.
#pragma once

#include <string>

namespace web_gl {

// One string of character codes, drawn with the model-view's y translation
// `row`: strings on one row of the text display share it.
void noteDrawnString(const unsigned char* codes, int count, float row);
// What the frame drew so far, its codes as given (Windows-1252): one line a
// row, the strings of a row joined by a space.
const std::string& drawnText();
// The frame is shown: the next string begins the next frame's text.
void clearDrawnText();

}  // namespace web_gl
