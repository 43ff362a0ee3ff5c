// PNG files of back-buffer images, for the whole-frame references: read to
// compare, written to look at. The file is upright as the screen shows it;
// the image keeps GL's rows from the bottom.
#pragma once

#include <string>

#include "tests/render/render_gl_support.h"

namespace render_test {

// False, with the cause in `error`, when the file is missing or unreadable.
bool readPng(const std::string& path, Image& image, std::string& error);

bool writePng(const std::string& path, const Image& image, std::string& error);

}  // namespace render_test
