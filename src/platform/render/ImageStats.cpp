/*
 * Measures colours in a picture held as four bytes per pixel. The area methods first pass their
 * rectangle through Clip, then walk it row by row and read bytes through Pixel, which does no
 * range check of its own. Bytes are scaled from 0..255 to 0..1 before they are compared or
 * returned as colours. An empty rectangle yields zeros rather than a division by zero.
 */
#include "platform/render/ImageStats.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace platform {

ImageStats::ImageStats(std::vector<std::uint8_t> rgba, int width, int height)
    : rgba_(std::move(rgba)), width_(width), height_(height) {
    // Pads a short buffer with zero bytes and cuts a long one, so Pixel stays inside the buffer
    // for coordinates within the picture.
    rgba_.resize(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4);
}

ImageStats::Rect ImageStats::Clip(Rect r) const {
    int x0 = std::clamp(r.x, 0, width_), y0 = std::clamp(r.y, 0, height_);
    // The lower limit x0 keeps the width from going negative. In a picture 100 wide, x = -10 with
    // width 30 becomes 0..20, and x = 120 becomes an empty span at 100.
    int x1 = r.width < 0 ? width_ : std::clamp(r.x + r.width, x0, width_);
    int y1 = r.height < 0 ? height_ : std::clamp(r.y + r.height, y0, height_);
    return {x0, y0, x1 - x0, y1 - y0};
}

Color ImageStats::At(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = Pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color ImageStats::Mean(Rect r) const {
    r = Clip(r);
    double sum[4] = {0, 0, 0, 0};
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::uint8_t* p = Pixel(x, y);
            for (int k = 0; k < 4; ++k) sum[k] += p[k];
        }
    // The 255 scales bytes to 0..1 in the same division; the minimum of 1 makes an empty rectangle
    // give zero in all four channels, alpha included.
    double n = std::max(1.0, static_cast<double>(r.width) * r.height) * 255.0;
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n),
            static_cast<float>(sum[3] / n)};
}

bool ImageStats::Near(const std::uint8_t* p, const Color& c, float tolerance) const {
    return std::fabs(p[0] / 255.0f - c.r) <= tolerance && std::fabs(p[1] / 255.0f - c.g) <= tolerance &&
           std::fabs(p[2] / 255.0f - c.b) <= tolerance;
}

int ImageStats::CountNear(const Color& c, float tolerance, Rect r) const {
    r = Clip(r);
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) n += Near(Pixel(x, y), c, tolerance) ? 1 : 0;
    return n;
}

double ImageStats::FractionNear(const Color& c, float tolerance, Rect r) const {
    Rect clipped = Clip(r);
    double area = static_cast<double>(clipped.width) * clipped.height;
    // Divides by the clipped area, so a rectangle hanging over the edge is judged only by the part
    // inside the picture.
    return area > 0 ? CountNear(c, tolerance, r) / area : 0.0;
}

int ImageStats::DistinctColors(Rect r) const {
    r = Clip(r);
    std::unordered_set<std::uint32_t> seen;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::uint8_t* p = Pixel(x, y);
            // Packs red, green and blue into one 24-bit key; alpha is left out, so pixels
            // differing only in alpha count once.
            seen.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
        }
    return static_cast<int>(seen.size());
}

double ImageStats::LumaVariance(Rect r) const {
    r = Clip(r);
    double sum = 0, sum2 = 0, n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::uint8_t* p = Pixel(x, y);
            // The weights add up to 1, so white has luma 1. A half black, half white area has mean
            // 0.5 and variance 0.5 - 0.25 = 0.25.
            double l = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            sum += l;
            sum2 += l * l;
            n += 1;
        }
    if (n == 0) return 0;
    double mean = sum / n;
    // Rounding can push the difference slightly below zero on a flat area, hence the floor.
    return std::max(0.0, sum2 / n - mean * mean);
}

ImageStats::Rect ImageStats::BoundsOfNear(const Color& c, float tolerance, Rect r) const {
    r = Clip(r);
    // Starts inside out so that the first match sets all four edges; x1 still at -1 afterwards
    // means nothing matched.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (Near(Pixel(x, y), c, tolerance)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    // Both edges are inclusive, so a single match at (5, 7) gives {5, 7, 1, 1}.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace platform
