/*
 * Makes the images one eye is drawn into and lends them out a frame at a time. Create builds the
 * colour swapchain, an optional depth swapchain and a framebuffer for each pairing of their
 * images, so during a frame nothing has to be attached again. Acquire then obtains the current
 * images, framebuffer() turns their indices into a GL name, and Release hands them back, with
 * acquired_ recording which side of that cycle we are on. Create and Destroy make GL calls and
 * need the context current.
 */
#include "platform/input/openxr/OpenXRSwapchain.h"

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr_platform.h>

#include "platform/core/Log.h"
#include "platform/input/openxr/OpenXRResult.h"
#include "platform/input/openxr/OpenXRStruct.h"

namespace platform {
namespace {

// A wait that outlasts this gives up the frame rather than hanging the game.
constexpr XrDuration kWaitTimeout = 100'000'000;  // ns
// Ten waits of 100 ms add up to the second named in AcquireOne's warning.
constexpr int kWaitAttempts = 10;

// A failed creation leaves `swapchain` null, but a failure while listing the images leaves the
// handle set, and Destroy frees it later.
bool MakeSwapchain(XrSession session, std::int64_t format, XrSwapchainUsageFlags usage, int width, int height,
                   XrSwapchain& swapchain, std::vector<std::uint32_t>& images, std::string& error) {
    auto info = XrStruct<XrSwapchainCreateInfo>(XR_TYPE_SWAPCHAIN_CREATE_INFO);
    info.usageFlags = usage;
    info.format = format;
    info.sampleCount = 1;
    info.width = static_cast<std::uint32_t>(width);
    info.height = static_cast<std::uint32_t>(height);
    info.faceCount = 1;
    info.arraySize = 1;
    info.mipCount = 1;
    XrResult r = xrCreateSwapchain(session, &info, &swapchain);
    if (XR_FAILED(r)) {
        swapchain = XR_NULL_HANDLE;
        error = OpenXRResult::Failure("xrCreateSwapchain", r);
        return false;
    }
    std::uint32_t count = 0;
    r = xrEnumerateSwapchainImages(swapchain, 0, &count, nullptr);
    // The runtime fills typed structures, so each element carries its type before the second call.
    std::vector<XrSwapchainImageOpenGLKHR> gl(
        count, XrStruct<XrSwapchainImageOpenGLKHR>(XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR));
    if (XR_SUCCEEDED(r) && count > 0)
        r = xrEnumerateSwapchainImages(swapchain, count, &count,
                                       reinterpret_cast<XrSwapchainImageBaseHeader*>(gl.data()));
    if (XR_FAILED(r) || count == 0) {
        error = XR_FAILED(r) ? OpenXRResult::Failure("xrEnumerateSwapchainImages", r)
                             : "the runtime gave a swapchain without images";
        return false;
    }
    images.clear();
    for (std::uint32_t i = 0; i < count; ++i) images.push_back(gl[i].image);
    return true;
}

bool AcquireOne(XrSwapchain swapchain, std::uint32_t& index) {
    auto acquire = XrStruct<XrSwapchainImageAcquireInfo>(XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO);
    if (!OpenXRResult::Check(xrAcquireSwapchainImage(swapchain, &acquire, &index), "xrAcquireSwapchainImage"))
        return false;
    auto wait = XrStruct<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
    wait.timeout = kWaitTimeout;
    for (int attempt = 0; attempt < kWaitAttempts; ++attempt) {
        const XrResult r = xrWaitSwapchainImage(swapchain, &wait);
        // Compared with XR_SUCCESS exactly: XR_TIMEOUT_EXPIRED is also a success code in OpenXR,
        // so XR_SUCCEEDED would take a busy image for a ready one.
        if (r == XR_SUCCESS) return true;
        if (r != XR_TIMEOUT_EXPIRED) {
            OpenXRResult::Check(r, "xrWaitSwapchainImage");
            return false;
        }
    }
    Log::Warning("openxr: a swapchain image stayed busy for a second; skipping the frame");
    return false;
}

void ReleaseOne(XrSwapchain swapchain) {
    auto release = XrStruct<XrSwapchainImageReleaseInfo>(XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO);
    OpenXRResult::Check(xrReleaseSwapchainImage(swapchain, &release), "xrReleaseSwapchainImage");
}

}  // namespace

bool OpenXRSwapchain::Create(XrSession session, const OpenXRGL& gl, int width, int height,
                             std::int64_t colourFormat, std::int64_t depthFormat, std::string& error) {
    width_ = width;
    height_ = height;
    if (!MakeSwapchain(session, colourFormat,
                       XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT, width, height,
                       colour_, colourImages_, error))
        return false;
    if (depthFormat != 0 &&
        !MakeSwapchain(session, depthFormat, XR_SWAPCHAIN_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, width, height, depth_,
                       depthImages_, error))
        return false;

    // The loop below rebinds the framebuffer, so the caller's binding is saved here and put back
    // before either return.
    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // One renderbuffer can serve every framebuffer because only one colour image is drawn into at
    // a time.
    if (depth_ == XR_NULL_HANDLE) {
        gl.GenRenderbuffers(1, &depthRenderbuffer_);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer_);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // The runtime picks the colour and depth indices separately, so any pair can come up. With 3
    // colour and 3 depth images there are 9 framebuffers, and colour 2 with depth 1 is number 2 *
    // 3 + 1 = 7.
    const std::size_t depthCount = depth_ != XR_NULL_HANDLE ? depthImages_.size() : 1;
    framebuffers_.assign(colourImages_.size() * depthCount, 0);
    gl.GenFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
    // A packed format holds stencil too, and this attachment point binds both parts.
    const GLenum depthAttachment =
        depthFormat == GL_DEPTH24_STENCIL8 || depthFormat == GL_DEPTH32F_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                : GL_DEPTH_ATTACHMENT;
    bool complete = true;
    for (std::size_t c = 0; c < colourImages_.size(); ++c)
        for (std::size_t d = 0; d < depthCount; ++d) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffers_[c * depthCount + d]);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourImages_[c], 0);
            if (depth_ != XR_NULL_HANDLE)
                gl.FramebufferTexture2D(GL_FRAMEBUFFER, depthAttachment, GL_TEXTURE_2D, depthImages_[d], 0);
            else
                gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer_);
            complete = complete && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // What was made so far stays in the members, for Destroy to clean up.
    if (!complete) {
        error = "a framebuffer on the OpenXR swapchain images is incomplete";
        return false;
    }
    return true;
}

// Images go back before their swapchains are destroyed. Handles and lists are reset, so a second
// call finds nothing to free.
void OpenXRSwapchain::Destroy(const OpenXRGL& gl) {
    if (acquired_) Release();
    if (gl.loaded()) {
        if (!framebuffers_.empty())
            gl.DeleteFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
        if (depthRenderbuffer_) gl.DeleteRenderbuffers(1, &depthRenderbuffer_);
    }
    framebuffers_.clear();
    depthRenderbuffer_ = 0;
    // The runtime owns the images' textures.
    if (depth_ != XR_NULL_HANDLE) xrDestroySwapchain(depth_);
    if (colour_ != XR_NULL_HANDLE) xrDestroySwapchain(colour_);
    depth_ = colour_ = XR_NULL_HANDLE;
    colourImages_.clear();
    depthImages_.clear();
}

bool OpenXRSwapchain::Acquire() {
    // A repeated call keeps the images and indices already held.
    if (acquired_) return true;
    if (colour_ == XR_NULL_HANDLE || !AcquireOne(colour_, colourIndex_)) return false;
    // Without a depth swapchain this stays 0, so the framebuffer number is simply the colour
    // index.
    depthIndex_ = 0;
    if (depth_ != XR_NULL_HANDLE && !AcquireOne(depth_, depthIndex_)) {
        // acquired_ is still false here, so Release would do nothing and the colour image must be
        // returned directly.
        ReleaseOne(colour_);
        return false;
    }
    acquired_ = true;
    return true;
}

void OpenXRSwapchain::Release() {
    if (!acquired_) return;
    ReleaseOne(colour_);
    if (depth_ != XR_NULL_HANDLE) ReleaseOne(depth_);
    acquired_ = false;
}

// Gives 0 unless images are held, so ask between Acquire and Release.
unsigned OpenXRSwapchain::framebuffer() const {
    if (!acquired_) return 0;
    const std::size_t depthCount = depth_ != XR_NULL_HANDLE ? depthImages_.size() : 1;
    const std::size_t i = std::size_t{colourIndex_} * depthCount + depthIndex_;
    return i < framebuffers_.size() ? framebuffers_[i] : 0;
}

}  // namespace platform
