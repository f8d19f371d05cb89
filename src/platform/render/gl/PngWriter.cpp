/*
 * Writes a caller's RGBA pixels to a PNG file in one call to libpng's simplified API, turning bad
 * input and libpng failures into an error text.
 */
#include "platform/render/gl/PngWriter.h"

#include <png.h>

namespace platform {

bool PngWriter::Save(const std::filesystem::path& path, int width, int height, const std::uint8_t* rgba,
                     std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "no picture to write to " + path.string();
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A positive row stride tells libpng that the top row comes first.
    if (!png_image_write_to_file(&image, path.string().c_str(), 0, rgba, width * 4, nullptr)) {
        error = "cannot write " + path.string() + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace platform
