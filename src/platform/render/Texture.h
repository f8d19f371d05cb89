#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace platform {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

// An RGBA8 picture that materials sample and cameras may draw into. Row 0 is the bottom one (v = 0), so a quad's
// uv (0, 0) corner shows pixel (0, 0). A texture may have a size and no pixels: it then samples black until a
// camera draws into it, and headless runs keep it exactly so.
class Texture {
public:
    enum class FilterMode { Point, Bilinear };
    enum class WrapMode { Repeat, Clamp };

    explicit Texture(int width = 0, int height = 0, std::string name = "Texture");
    // A copy is a new texture: it gets its own id, so the renderer uploads it separately.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;  // repeat lets a scrolling offset wrap around

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, bottom row first; empty for a texture without pixels.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool hasPixels() const { return !pixels_.empty(); }

    // A new size drops the pixels.
    void Resize(int width, int height);
    // False, with an error logged and nothing changed, unless `rgba` holds width * height * 4 bytes.
    bool SetPixels(std::vector<std::uint8_t> rgba);
    // Fills an empty texture with opaque black first; points outside are ignored. Call MarkModified afterwards.
    void SetPixel(int x, int y, const Color& c);
    // Black for a point outside or a texture without pixels.
    Color GetPixel(int x, int y) const;
    // Drops the pixels (the texture keeps its size).
    void ClearPixels();

    // Call after SetPixel: tells the renderer to upload again. Resize, SetPixels and ClearPixels call it.
    void MarkModified() { ++version_; }

    // Unique for the life of the process; never reused by another texture.
    std::uint64_t id() const { return id_; }
    std::uint32_t version() const { return version_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
};

}  // namespace platform
