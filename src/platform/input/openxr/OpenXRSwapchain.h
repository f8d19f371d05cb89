#pragma once
#include <openxr/openxr.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/openxr/OpenXRGL.h"

namespace platform {

// One eye's images: a colour swapchain, a depth swapchain (or a depth renderbuffer of our own when the runtime takes
// no depth) and one framebuffer per colour and depth image pair, all made once.
class OpenXRSwapchain {
public:
    // depthFormat 0: no depth swapchain; the framebuffers share a depth renderbuffer instead.
    bool Create(XrSession session, const OpenXRGL& gl, int width, int height, std::int64_t colourFormat,
                std::int64_t depthFormat, std::string& error);
    // GL must be current.
    void Destroy(const OpenXRGL& gl);

    // Acquires and waits for this frame's images; false (with nothing held) when the runtime refuses.
    bool Acquire();
    void Release();

    bool acquired() const { return acquired_; }
    unsigned framebuffer() const;
    int width() const { return width_; }
    int height() const { return height_; }
    XrSwapchain colour() const { return colour_; }
    XrSwapchain depth() const { return depth_; }

private:
    XrSwapchain colour_ = XR_NULL_HANDLE;
    XrSwapchain depth_ = XR_NULL_HANDLE;
    std::vector<std::uint32_t> colourImages_;
    std::vector<std::uint32_t> depthImages_;
    std::uint32_t depthRenderbuffer_ = 0;
    // Indexed colour * depth count + depth.
    std::vector<std::uint32_t> framebuffers_;
    std::uint32_t colourIndex_ = 0;
    std::uint32_t depthIndex_ = 0;
    bool acquired_ = false;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform
