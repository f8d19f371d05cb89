/*
 * Creates, reads back and deletes OpenGL textures for swapchains inside a context that the
 * application owns. FromChain walks the session's structure chain, picks an Xlib or EGL binding,
 * checks that its context is current on the calling thread and loads the GL entry points through
 * that binding's lookup function. The texture code in GlGraphics is shared; the two subclasses
 * differ only in context check and lookup. Because the GL state belongs to the application,
 * texture creation and reading save the bindings and pack settings they change and put them back
 * before returning.
 */
#include "Graphics.h"

#include <X11/Xlib.h>
#include <GL/glx.h>
#include <GL/glext.h>
#include <EGL/egl.h>

#define XR_USE_PLATFORM_XLIB
#define XR_USE_PLATFORM_EGL
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr_platform.h>

#include <algorithm>
#include <cstring>

namespace testxr {
namespace {

// Formats() hands these out in this order. A new entry also needs a case in TransferFor unless
// RGBA bytes suit it, and one in IsDepthFormat if it holds depth.
constexpr std::int64_t kFormats[] = {GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA16F, GL_RGB10_A2, GL_DEPTH_COMPONENT32F,
                                     GL_DEPTH_COMPONENT24, GL_DEPTH24_STENCIL8, GL_DEPTH_COMPONENT16};

struct Transfer {
    GLenum format, type;
};

// No pixels are uploaded, but glTexImage still rejects a format that does not fit the internal
// one, such as GL_RGBA with a depth texture. The default covers the two 8-bit colour formats,
// GL_RGBA8 and GL_SRGB8_ALPHA8.
Transfer TransferFor(std::int64_t internal) {
    switch (internal) {
        case GL_RGBA16F: return {GL_RGBA, GL_HALF_FLOAT};
        case GL_RGB10_A2: return {GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
        case GL_DEPTH_COMPONENT32F: return {GL_DEPTH_COMPONENT, GL_FLOAT};
        case GL_DEPTH_COMPONENT24: return {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
        case GL_DEPTH24_STENCIL8: return {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
        case GL_DEPTH_COMPONENT16: return {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
        default: return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

using Loader = void* (*)(const char*, void*);

class GlGraphics : public Graphics {
public:
    // Stops at the first name the loader cannot find and returns false, leaving the later pointers
    // null, so the object is usable only after this returns true.
    bool Load(Loader loader, void* user) {
        auto get = [&](auto& fn, const char* name) {
            void* p = loader(name, user);
            // Copies the bits because C++ does not guarantee a cast from an object pointer to a
            // function pointer.
            std::memcpy(&fn, &p, sizeof fn);
            return p != nullptr;
        };
        return get(GenTextures, "glGenTextures") && get(DeleteTextures_, "glDeleteTextures") &&
               get(BindTexture, "glBindTexture") && get(TexImage2D, "glTexImage2D") &&
               get(TexImage3D, "glTexImage3D") && get(TexParameteri, "glTexParameteri") &&
               get(GetIntegerv, "glGetIntegerv") && get(GetTexImage, "glGetTexImage") &&
               get(PixelStorei, "glPixelStorei") && get(BindBuffer, "glBindBuffer") && get(GetError, "glGetError");
    }

    bool CreateTextures(std::int64_t format, std::uint32_t width, std::uint32_t height, std::uint32_t arraySize,
                        std::uint32_t mipCount, std::uint32_t count, std::vector<std::uint32_t>& out,
                        std::string& error) override {
        // A single-layer swapchain gets a plain 2D texture, so Read must be told array = false for
        // it.
        const GLenum target = arraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
        const GLint previous = Bound(target);
        // Drops errors the application left pending, so the check at the end sees only those
        // raised here.
        while (GetError() != GL_NO_ERROR) {
        }
        GLint unpackBuffer = 0;
        GetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
        // With an unpack buffer bound, the nullptr passed to glTexImage would mean offset 0 in
        // that buffer instead of "no data".
        if (unpackBuffer) BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        const Transfer t = TransferFor(format);
        out.assign(count, 0);
        GenTextures(static_cast<GLsizei>(count), out.data());
        for (std::uint32_t id : out) {
            BindTexture(target, id);
            for (std::uint32_t level = 0; level < mipCount; ++level) {
                // Each level halves the size but never falls below 1: an 8x2 image has levels 8x2,
                // 4x1, 2x1 and 1x1.
                const GLsizei w = static_cast<GLsizei>(std::max(1u, width >> level));
                const GLsizei h = static_cast<GLsizei>(std::max(1u, height >> level));
                if (target == GL_TEXTURE_2D)
                    TexImage2D(target, static_cast<GLint>(level), static_cast<GLint>(format), w, h, 0, t.format, t.type,
                               nullptr);
                else
                    TexImage3D(target, static_cast<GLint>(level), static_cast<GLint>(format), w, h,
                               static_cast<GLsizei>(arraySize), 0, t.format, t.type, nullptr);
            }
            // GL's default maximum level is 1000, so without this a mipmapped texture with a
            // shortened chain would count as incomplete and not sample properly.
            TexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mipCount - 1));
            TexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        }
        BindTexture(target, static_cast<GLuint>(previous));
        if (unpackBuffer) BindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
        // Checked after the bindings are restored, so a failure also leaves the application's
        // state as it was. One failed texture discards the whole set.
        if (const GLenum e = GetError(); e != GL_NO_ERROR) {
            DeleteTextures(out);
            out.clear();
            error = "GL error " + std::to_string(e) + " creating swapchain textures";
            return false;
        }
        return true;
    }

    void DeleteTextures(const std::vector<std::uint32_t>& textures) override {
        if (!textures.empty()) DeleteTextures_(static_cast<GLsizei>(textures.size()), textures.data());
    }

    // Fills rgba with the rect as tightly packed 8-bit RGBA, top row first. The rect must lie
    // inside the width by height image and layer below arraySize, as the copy indexes straight
    // from them.
    bool Read(std::uint32_t texture, bool array, std::uint32_t width, std::uint32_t height, std::uint32_t arraySize,
              std::uint32_t layer, const XrRect2Di& rect, std::vector<std::uint8_t>& rgba,
              std::string& error) override {
        const GLenum target = array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
        const GLint previous = Bound(target);
        GLint packBuffer = 0, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
        GetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        GetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        GetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
        GetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
        GetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
        while (GetError() != GL_NO_ERROR) {
        }
        // With a pack buffer bound, the destination pointer would be taken as an offset into that
        // buffer.
        if (packBuffer) BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // Rows must be tightly packed to match layerBytes. An application alignment of 8 would pad
        // a 5-pixel row from 20 to 24 bytes and overrun the vector.
        PixelStorei(GL_PACK_ALIGNMENT, 1);
        PixelStorei(GL_PACK_ROW_LENGTH, 0);
        PixelStorei(GL_PACK_SKIP_ROWS, 0);
        PixelStorei(GL_PACK_SKIP_PIXELS, 0);
        const std::size_t layerBytes = static_cast<std::size_t>(width) * height * 4;
        std::vector<std::uint8_t> all(layerBytes * (array ? arraySize : 1));
        BindTexture(target, texture);
        // This call returns the whole level, for an array texture every layer, so the buffer holds
        // them all and the wanted layer is cut out below.
        GetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        BindTexture(target, static_cast<GLuint>(previous));
        PixelStorei(GL_PACK_ALIGNMENT, alignment);
        PixelStorei(GL_PACK_ROW_LENGTH, rowLength);
        PixelStorei(GL_PACK_SKIP_ROWS, skipRows);
        PixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
        if (packBuffer) BindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
        if (const GLenum e = GetError(); e != GL_NO_ERROR) {
            error = "GL error " + std::to_string(e) + " reading a swapchain image";
            return false;
        }
        const std::uint8_t* base = all.data() + (array ? layerBytes * layer : 0);
        const std::size_t w = static_cast<std::size_t>(rect.extent.width);
        rgba.resize(w * static_cast<std::size_t>(rect.extent.height) * 4);
        for (int r = 0; r < rect.extent.height; ++r) {
            // GL stores the bottom row first, and offset.y counts from there, so rows are flipped.
            // With offset.y 10 and height 4, output row 0 comes from GL row 13 and row 3 from GL
            // row 10.
            const std::size_t glRow = static_cast<std::size_t>(rect.offset.y + rect.extent.height - 1 - r);
            std::memcpy(rgba.data() + static_cast<std::size_t>(r) * w * 4,
                        base + (glRow * width + static_cast<std::size_t>(rect.offset.x)) * 4, w * 4);
        }
        return true;
    }

private:
    // Returns 0 when nothing is bound, and binding 0 again restores exactly that.
    GLint Bound(GLenum target) {
        GLint id = 0;
        GetIntegerv(target == GL_TEXTURE_2D_ARRAY ? GL_TEXTURE_BINDING_2D_ARRAY : GL_TEXTURE_BINDING_2D, &id);
        return id;
    }

    decltype(&::glGenTextures) GenTextures = nullptr;
    // The trailing underscore keeps the pointer apart from the DeleteTextures override.
    decltype(&::glDeleteTextures) DeleteTextures_ = nullptr;
    decltype(&::glBindTexture) BindTexture = nullptr;
    decltype(&::glTexImage2D) TexImage2D = nullptr;
    PFNGLTEXIMAGE3DPROC TexImage3D = nullptr;
    decltype(&::glTexParameteri) TexParameteri = nullptr;
    decltype(&::glGetIntegerv) GetIntegerv = nullptr;
    decltype(&::glGetTexImage) GetTexImage = nullptr;
    decltype(&::glPixelStorei) PixelStorei = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    decltype(&::glGetError) GetError = nullptr;
};

class XlibGraphics final : public GlGraphics {
public:
    explicit XlibGraphics(const XrGraphicsBindingOpenGLXlibKHR& b) : context_(b.glxContext) {}
    Kind kind() const override { return Kind::Xlib; }
    bool current() const override { return glXGetCurrentContext() == context_; }
    static void* Get(const char* name, void*) {
        auto f = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
        void* p = nullptr;
        static_assert(sizeof f == sizeof p);
        std::memcpy(&p, &f, sizeof p);
        return p;
    }

private:
    GLXContext context_;
};

class EglGraphics final : public GlGraphics {
public:
    explicit EglGraphics(const XrGraphicsBindingEGLMNDX& b) : getProcAddress_(b.getProcAddress), context_(b.context) {}
    Kind kind() const override { return Kind::Egl; }
    bool current() const override { return eglGetCurrentContext() == context_; }
    // The lookup function comes from the binding, so self must be the EglGraphics being loaded.
    static void* Get(const char* name, void* self) {
        auto f = static_cast<EglGraphics*>(self)->getProcAddress_(name);
        void* p = nullptr;
        static_assert(sizeof f == sizeof p);
        std::memcpy(&p, &f, sizeof p);
        return p;
    }

private:
    PFNEGLGETPROCADDRESSPROC getProcAddress_;
    EGLContext context_;
};

}  // namespace

// Sets result on every path. A binding whose extension is not enabled is skipped, but an enabled
// one with missing handles, a context that is not current or an unresolved GL function ends the
// search, even if another binding follows.
std::unique_ptr<Graphics> Graphics::FromChain(const void* next, bool xlibEnabled, bool eglEnabled, XrResult& result) {
    for (auto* h = static_cast<const XrBaseInStructure*>(next); h; h = h->next) {
        if (h->type == XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR && xlibEnabled) {
            const auto& b = *reinterpret_cast<const XrGraphicsBindingOpenGLXlibKHR*>(h);
            if (!b.xDisplay || !b.glxContext) break;
            auto g = std::make_unique<XlibGraphics>(b);
            if (!g->current() || !g->Load(&XlibGraphics::Get, nullptr)) break;
            result = XR_SUCCESS;
            return g;
        }
        if (h->type == XR_TYPE_GRAPHICS_BINDING_EGL_MNDX && eglEnabled) {
            const auto& b = *reinterpret_cast<const XrGraphicsBindingEGLMNDX*>(h);
            if (!b.getProcAddress || b.display == EGL_NO_DISPLAY || b.context == EGL_NO_CONTEXT) break;
            auto g = std::make_unique<EglGraphics>(b);
            if (!g->current() || !g->Load(&EglGraphics::Get, g.get())) break;
            result = XR_SUCCESS;
            return g;
        }
    }
    result = XR_ERROR_GRAPHICS_DEVICE_INVALID;
    return nullptr;
}

const std::vector<std::int64_t>& Graphics::Formats() {
    // Built once on first use, so the returned reference stays valid for later callers.
    static const std::vector<std::int64_t> formats(std::begin(kFormats), std::end(kFormats));
    return formats;
}

bool Graphics::IsDepthFormat(std::int64_t format) {
    return format == GL_DEPTH_COMPONENT32F || format == GL_DEPTH_COMPONENT24 || format == GL_DEPTH24_STENCIL8 ||
           format == GL_DEPTH_COMPONENT16;
}

}  // namespace testxr
