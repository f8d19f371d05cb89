#pragma once
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace game::testing {

// A PNG file as 8-bit RGBA, top row first; empty (width 0) when it cannot be read.
struct PngFile {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

inline PngFile ReadPng(const std::filesystem::path& path) {
    PngFile out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(rgba);
    return out;
}

}  // namespace game::testing
