/*
 * Stores a picture's size and its optional RGBA bytes, and tracks its identity and changes for the
 * renderer. Each constructed texture draws a fresh id from an atomic counter, while changes to the
 * content raise the version under the same id. Pixel memory appears only when SetPixels, the first
 * in-range SetPixel or an assignment supplies it.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {
namespace {

std::atomic<std::uint64_t> gNextTextureId{1};

// Clamps before scaling so the cast cannot wrap: 1.5 gives 255, and 0.5 gives 127.5, rounded to
// 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Negative sizes become 0; the upper limit keeps width * height * 4 at 2^30 bytes or less.
int CheckedSize(int v) { return std::clamp(v, 0, 16384); }

}  // namespace

Texture::Texture(int width, int height, std::string n)
    : name(std::move(n)), width_(CheckedSize(width)), height_(CheckedSize(height)), id_(gNextTextureId++) {}

Texture::Texture(const Texture& o)
    : name(o.name),
      filterMode(o.filterMode),
      wrapMode(o.wrapMode),
      width_(o.width_),
      height_(o.height_),
      pixels_(o.pixels_),
      id_(gNextTextureId++) {}

// Keeps this texture's own id and raises the version instead, since the content behind that id has
// changed.
Texture& Texture::operator=(const Texture& o) {
    if (this == &o) return *this;
    name = o.name;
    filterMode = o.filterMode;
    wrapMode = o.wrapMode;
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = o.pixels_;
    MarkModified();
    return *this;
}

void Texture::Resize(int width, int height) {
    width_ = CheckedSize(width);
    height_ = CheckedSize(height);
    pixels_.clear();
    MarkModified();
}

bool Texture::SetPixels(std::vector<std::uint8_t> rgba) {
    const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (rgba.size() != expected) {
        Log::Error("Texture ", name, ": ", rgba.size(), " bytes given for a ", width_, "x", height_,
                   " picture, which needs ", expected);
        return false;
    }
    pixels_ = std::move(rgba);
    MarkModified();
    return true;
}

void Texture::SetPixel(int x, int y, const Color& c) {
    // Rejecting outside points first also means a zero-sized texture never reaches the allocation
    // below.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (pixels_.empty()) {
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
        for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    }
    // Rows are packed without gaps: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) *
    // 4 = 36.
    std::uint8_t* p =
        pixels_.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Black();
    const std::uint8_t* p =
        pixels_.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::ClearPixels() {
    pixels_.clear();
    MarkModified();
}

}  // namespace platform
