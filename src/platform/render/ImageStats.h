#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace platform {

// A pixel rectangle, top-left origin; a negative width or height reaches the picture's edge.
struct ImageRect {
    int x = 0, y = 0, width = -1, height = -1;
};

// Simple statistics over an RGBA8 picture (top row first), for checking rendered frames.
class ImageStats {
public:
    using Rect = ImageRect;

    ImageStats(std::vector<std::uint8_t> rgba, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Color At(int x, int y) const;
    Color Mean(Rect r = {}) const;
    // Pixels whose red, green and blue each lie within `tolerance` (0..1) of `c`.
    int CountNear(const Color& c, float tolerance, Rect r = {}) const;
    double FractionNear(const Color& c, float tolerance, Rect r = {}) const;
    int DistinctColors(Rect r = {}) const;
    // Variance of luma (0..1 scale) over the rectangle.
    double LumaVariance(Rect r = {}) const;
    // The smallest rectangle holding every pixel near `c`; width 0 when there is none.
    Rect BoundsOfNear(const Color& c, float tolerance, Rect r = {}) const;

private:
    Rect Clip(Rect r) const;
    const std::uint8_t* Pixel(int x, int y) const {
        return rgba_.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    }
    bool Near(const std::uint8_t* p, const Color& c, float tolerance) const;

    std::vector<std::uint8_t> rgba_;
    int width_, height_;
};

}  // namespace platform
