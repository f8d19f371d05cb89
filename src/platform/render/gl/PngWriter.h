#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Writes 8-bit RGBA pictures as PNG files.
class PngWriter {
public:
    // `rgba` holds width * height * 4 bytes, top row first. False, with the reason, when the file cannot be written.
    static bool Save(const std::filesystem::path& path, int width, int height, const std::uint8_t* rgba,
                     std::string& error);
};

}  // namespace platform
