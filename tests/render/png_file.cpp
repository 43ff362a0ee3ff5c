/*
 * Reads and writes Image pixels through libpng's simplified API, as tightly packed 8-bit RGB; a
 * failure returns false with the path and libpng's message in `error`.
 */
#include "tests/render/png_file.h"

#include <png.h>

namespace render_test {

namespace {

// libpng's simplified API takes a negative stride as rows stored from the
// bottom up, which is how GL hands them over.
png_int_32 bottomUpStride(const Image& image) { return -static_cast<png_int_32>(image.width * 3); }

}  // namespace

bool readPng(const std::string& path, Image& image, std::string& error) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + png.message;
        return false;
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: 1024 x 768 at
    // 3 bytes gives 2359296.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // The zeros matter for files with alpha: with no background passed, libpng composites onto
    // what the buffer holds, here black.
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // A failure here leaves `image` already resized and its old pixels gone.
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), bottomUpStride(image), nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // libpng is not told the buffer's length, so `rgb` must hold width * height * 3 bytes.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), bottomUpStride(image),
                                 nullptr)) {
        error = path + ": " + png.message;
        return false;
    }
    return true;
}

}  // namespace render_test
