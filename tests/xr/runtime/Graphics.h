#pragma once

#include <openxr/openxr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testxr {

// The app's GL context as given in the session's graphics binding; every call needs it current on this thread.
class Graphics {
public:
    enum class Kind { Xlib, Egl };
    // Finds the binding in the XrSessionCreateInfo chain. Null with `result` set when there is none usable.
    static std::unique_ptr<Graphics> FromChain(const void* next, bool xlibEnabled, bool eglEnabled, XrResult& result);
    virtual ~Graphics() = default;

    virtual Kind kind() const = 0;
    virtual bool current() const = 0;

    static const std::vector<std::int64_t>& Formats();  // runtime preference order: colour first, then depth
    static bool IsDepthFormat(std::int64_t format);

    // One texture per image, each `arraySize` layers (a 2D array when above 1) of `mipCount` levels.
    virtual bool CreateTextures(std::int64_t format, std::uint32_t width, std::uint32_t height, std::uint32_t arraySize,
                                std::uint32_t mipCount, std::uint32_t count, std::vector<std::uint32_t>& out,
                                std::string& error) = 0;
    virtual void DeleteTextures(const std::vector<std::uint32_t>& textures) = 0;
    // RGBA8 pixels of `rect` (GL convention: offset from the lower left) of one layer, rows top first.
    virtual bool Read(std::uint32_t texture, bool array, std::uint32_t width, std::uint32_t height,
                      std::uint32_t arraySize, std::uint32_t layer, const XrRect2Di& rect,
                      std::vector<std::uint8_t>& rgba, std::string& error) = 0;
};

}  // namespace testxr
