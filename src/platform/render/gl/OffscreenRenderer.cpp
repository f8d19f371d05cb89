/*
 * Draws worlds without a window: it opens a process-wide EGL display, makes an OpenGL context with
 * no surface, and gives it a colour and depth framebuffer to draw into. Create has to succeed
 * first; until then drawing calls return at once and reads come back empty or false. Each call
 * that touches GL makes the context current itself, then binds the framebuffer it needs, because
 * GLRenderer draws into whatever is bound. Stereo frames go through one framebuffer per eye and
 * are then copied side by side into the main one, so ReadRGBA and SavePNG work the same after
 * either kind of frame.
 */
#include "platform/render/gl/OffscreenRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/render/gl/PngWriter.h"

namespace platform {
namespace {

// The function pointer is copied byte by byte into a void*, since C++ does not guarantee a direct
// cast between the two; the static_assert makes sure that no bytes are lost.
void* EglLoader(const char* name) {
    auto f = eglGetProcAddress(name);
    void* p = nullptr;
    static_assert(sizeof(f) == sizeof(p));
    std::memcpy(&p, &f, sizeof p);
    return p;
}

// The reverse copy: turns the void* back into the exact function type F, so calls go through the
// right signature. A name that EGL cannot resolve gives a null F.
template <class F>
F Load(const char* name) {
    void* p = EglLoader(name);
    F f;
    std::memcpy(&f, &p, sizeof f);
    return f;
}

// One EGL display for the process, opened on first use and kept: terminating and reopening it makes Mesa leak.
std::mutex gDisplayMutex;
// Guarded by gDisplayMutex. It is set only after eglInitialize succeeds, so a failed open is not
// remembered and the next call tries again.
EGLDisplay gDisplay = EGL_NO_DISPLAY;

// Call this straight after the failing EGL call: eglGetError reports on the thread's latest EGL
// call and resets the code as it is read.
std::string EglError(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, eglGetError());
    return buf;
}

// Returns the shared display, or EGL_NO_DISPLAY with the reason in `error`. The lock is held
// throughout, so two threads cannot both initialise the display.
EGLDisplay OpenDisplay(std::string& error) {
    std::lock_guard lock(gDisplayMutex);
    if (gDisplay != EGL_NO_DISPLAY) return gDisplay;
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install libegl-mesa0";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay = Load<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (!getPlatformDisplay) {
        error = "EGL lacks eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    // Two attempts at most. If the first fails with LIBGL_ALWAYS_SOFTWARE unset, the variable is
    // set and the second runs; if that fails too, the variable is now present and the loop breaks.
    // A user's own setting therefore means a single attempt. The variable stays set for the rest
    // of the process.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) {
            gDisplay = d;
            return d;
        }
        error = EglError("eglInitialize on the surfaceless platform");
        // A GPU driver that cannot start here may still leave Mesa's software rasteriser.
        if (std::getenv("LIBGL_ALWAYS_SOFTWARE")) break;
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    }
    return EGL_NO_DISPLAY;
}

}  // namespace

// Owns the context and everything made in it. `display` is borrowed from the process-wide
// gDisplay, which is why Destroy only forgets it and never terminates it.
struct OffscreenRenderer::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Stays EGL_NO_CONFIG_KHR when the display can create contexts without a config.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    int width = 0, height = 0;
    GLRenderer renderer;
    // Scratch space for one row while ReadRGBA flips the picture, kept between calls to save an
    // allocation per frame.
    std::vector<std::uint8_t> row;

    // Null until Create loads them. The object names below zero-check against this: no
    // framebuffer, renderbuffer or eye is made before all of the pointers are known to be present,
    // so Destroy after an early failure calls none of them.
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLREADPIXELSPROC ReadPixels = nullptr;
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
    PFNGLREADBUFFERPROC ReadBuffer = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    // A headset's eyes drawn here, side by side: a framebuffer each, made at the first stereo frame.
    struct Eye {
        GLuint framebuffer = 0, color = 0, depth = 0;
    };
    std::array<Eye, 4> eyes{};
    // The first eyeCount entries of `eyes` hold GL objects; the rest are zero.
    std::size_t eyeCount = 0;
    std::array<EyeView, 4> eyeViews{};

    // Needs the context current, as it deletes GL objects.
    void DestroyEyes() {
        for (std::size_t i = 0; i < eyeCount; ++i) {
            DeleteFramebuffers(1, &eyes[i].framebuffer);
            DeleteRenderbuffers(1, &eyes[i].color);
            DeleteRenderbuffers(1, &eyes[i].depth);
            eyes[i] = {};
        }
        eyeCount = 0;
    }

    // Makes n eye framebuffers, each width / n wide and full height, e.g. 640x720 for two eyes in
    // a 1280x720 picture. They are kept while n stays the same; the picture's size need not be
    // compared because Create goes through Destroy, which drops the eyes. n must be above zero.
    // Leaves an eye's framebuffer bound, so callers bind their own afterwards.
    bool MakeEyes(std::size_t n) {
        if (eyeCount == n) return true;
        DestroyEyes();
        const int w = width / static_cast<int>(n);
        for (std::size_t i = 0; i < n; ++i) {
            Eye& e = eyes[i];
            GenFramebuffers(1, &e.framebuffer);
            BindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
            GenRenderbuffers(1, &e.color);
            BindRenderbuffer(GL_RENDERBUFFER, e.color);
            RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, height);
            FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, e.color);
            GenRenderbuffers(1, &e.depth);
            BindRenderbuffer(GL_RENDERBUFFER, e.depth);
            RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, height);
            FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, e.depth);
            // Counted before the completeness check so that DestroyEyes also frees the eye that
            // failed.
            eyeCount = i + 1;
            if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Warning("off-screen: cannot make a ", w, "x", height, " eye");
                DestroyEyes();
                return false;
            }
        }
        return true;
    }

    // Binds the context to the calling thread with no draw or read surface. There is then no
    // usable default framebuffer, so drawing needs one of the framebuffers made here.
    bool MakeCurrent() {
        return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }

    // Can be called at any stage of a partly finished Create, and repeatedly. Leaves width and
    // height alone; OffscreenRenderer::Create sets them to zero when creation fails.
    void Destroy() {
        if (context != EGL_NO_CONTEXT) {
            if (MakeCurrent()) {
                // Has to happen while the context is still current: the renderer member's own
                // destructor runs only after the context is gone.
                renderer.Shutdown();
                DestroyEyes();
                if (framebuffer) DeleteFramebuffers(1, &framebuffer);
                if (colorBuffer) DeleteRenderbuffers(1, &colorBuffer);
                if (depthBuffer) DeleteRenderbuffers(1, &depthBuffer);
            }
            // Released first, because EGL puts off destroying a context for as long as it is
            // current on a thread.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
            context = EGL_NO_CONTEXT;
        }
        framebuffer = colorBuffer = depthBuffer = 0;
        display = EGL_NO_DISPLAY;
        config = EGL_NO_CONFIG_KHR;
    }

    // Builds everything in dependency order: display, context, functions, framebuffer, renderer. A
    // failure returns at once and leaves the partial state for the caller to clear with Destroy.
    bool Create(int w, int h, std::string& error) {
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
            error = "an off-screen picture needs a size between 1 and 16384 pixels";
            return false;
        }
        display = OpenDisplay(error);
        if (display == EGL_NO_DISPLAY) return false;
        // EGL creates OpenGL ES contexts by default; this selects desktop OpenGL for the thread
        // before the context is made.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            error = EglError("eglBindAPI(EGL_OPENGL_API)");
            return false;
        }
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        // Without the extension a context needs a real config, so the first one that supports
        // OpenGL is taken. eglChooseConfig can succeed with no match, hence the test of `count` as
        // well.
        if (!extensions || !std::strstr(extensions, "EGL_KHR_no_config_context")) {
            const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
            EGLint count = 0;
            if (!eglChooseConfig(display, wanted, &config, 1, &count) || count < 1) {
                error = EglError("eglChooseConfig for OpenGL");
                return false;
            }
        }
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
        if (context == EGL_NO_CONTEXT) {
            error = EglError("creating an OpenGL 3.3 core context");
            return false;
        }
        if (!MakeCurrent()) {
            error = EglError("eglMakeCurrent without a surface");
            return false;
        }
        GenFramebuffers = Load<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        DeleteFramebuffers = Load<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        BindFramebuffer = Load<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        GenRenderbuffers = Load<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
        DeleteRenderbuffers = Load<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
        BindRenderbuffer = Load<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
        RenderbufferStorage = Load<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
        FramebufferRenderbuffer = Load<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
        CheckFramebufferStatus = Load<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
        ReadPixels = Load<PFNGLREADPIXELSPROC>("glReadPixels");
        PixelStorei = Load<PFNGLPIXELSTOREIPROC>("glPixelStorei");
        ReadBuffer = Load<PFNGLREADBUFFERPROC>("glReadBuffer");
        BlitFramebuffer = Load<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
        // Checked together before the first GL call, so the code after this point can use the
        // pointers without testing them.
        if (!GenFramebuffers || !DeleteFramebuffers || !BindFramebuffer || !GenRenderbuffers || !DeleteRenderbuffers ||
            !BindRenderbuffer || !RenderbufferStorage || !FramebufferRenderbuffer || !CheckFramebufferStatus ||
            !ReadPixels || !PixelStorei || !ReadBuffer || !BlitFramebuffer) {
            error = "the GL context lacks framebuffer objects";
            return false;
        }
        GenFramebuffers(1, &framebuffer);
        BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GenRenderbuffers(1, &colorBuffer);
        BindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        GenRenderbuffers(1, &depthBuffer);
        BindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the off-screen framebuffer is incomplete";
            return false;
        }
        if (!renderer.Initialize(&EglLoader, error)) return false;
        // Set last: created() looks at width, so it turns true only once the renderer is ready
        // too.
        width = w;
        height = h;
        return true;
    }
};

OffscreenRenderer::OffscreenRenderer() : impl_(std::make_unique<Impl>()) {}
OffscreenRenderer::~OffscreenRenderer() { impl_->Destroy(); }

// The old context is torn down first, so a failed call leaves no picture at all, not the previous
// one.
bool OffscreenRenderer::Create(int width, int height, std::string& error) {
    impl_->Destroy();
    if (impl_->Create(width, height, error)) return true;
    impl_->Destroy();
    impl_->width = impl_->height = 0;
    return false;
}

bool OffscreenRenderer::created() const { return impl_->width > 0; }

void OffscreenRenderer::Render(World& world) {
    Impl& m = *impl_;
    if (!created() || !m.MakeCurrent()) return;
    // Bound every frame, since stereo drawing, read-backs or users of renderer() may have left
    // another framebuffer bound.
    m.BindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
    m.renderer.Render(world, m.width, m.height);
}

// Takes at most four eyes, the size of the `eyes` array; further views are dropped. The n == 0
// test comes before MakeEyes and the division by n.
void OffscreenRenderer::RenderEyes(World& world, std::span<const EyeView> eyes) {
    Impl& m = *impl_;
    const std::size_t n = std::min(eyes.size(), m.eyes.size());
    if (!created() || n == 0 || !m.MakeCurrent() || !m.MakeEyes(n)) return;
    const int w = m.width / static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Pose and field of view come from the caller; framebuffer and size are then replaced by
        // those of the eye made here.
        m.eyeViews[i] = eyes[i];
        m.eyeViews[i].framebuffer = m.eyes[i].framebuffer;
        m.eyeViews[i].width = w;
        m.eyeViews[i].height = m.height;
    }
    m.renderer.RenderEyes(world, {m.eyeViews.data(), n});
    // Only the draw side is bound to the main framebuffer; the loop switches the read side from
    // eye to eye. With w = 640, eye 0 fills columns 0 to 639 and eye 1 columns 640 to 1279. Source
    // and target sizes match, so nothing is scaled.
    m.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m.framebuffer);
    for (std::size_t i = 0; i < n; ++i) {
        const int x = static_cast<int>(i) * w;
        m.BindFramebuffer(GL_READ_FRAMEBUFFER, m.eyes[i].framebuffer);
        m.BlitFramebuffer(0, 0, w, m.height, x, 0, x + w, m.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Puts the read and draw sides back on the same framebuffer.
    m.BindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
}

std::vector<std::uint8_t> OffscreenRenderer::ReadRGBA() {
    std::vector<std::uint8_t> out;
    ReadRGBA(out);
    return out;
}

void OffscreenRenderer::ReadRGBA(std::vector<std::uint8_t>& out) {
    Impl& m = *impl_;
    const std::size_t stride = static_cast<std::size_t>(m.width) * 4;
    // Sized before the early return, so without a created picture, where width and height are 0,
    // `out` ends up empty.
    out.assign(stride * static_cast<std::size_t>(m.height), 0);
    if (!created() || !m.MakeCurrent()) return;
    m.BindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
    m.ReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows must be packed exactly `stride` bytes apart for the flip below. An alignment of 8, for
    // example, would pad a 3-pixel row from 12 bytes to 16.
    m.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m.ReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // GL's first row is the bottom one.
    m.row.resize(stride);
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while the middle
    // row stays.
    for (int y = 0; y < m.height / 2; ++y) {
        std::uint8_t* a = out.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* b = out.data() + static_cast<std::size_t>(m.height - 1 - y) * stride;
        std::memcpy(m.row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, m.row.data(), stride);
    }
    // Blending can leave any alpha in the framebuffer; forcing it opaque keeps saved pictures from
    // showing through.
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
}

bool OffscreenRenderer::ReadTexture(const TexturePtr& texture, std::vector<std::uint8_t>& out) {
    Impl& m = *impl_;
    out.clear();
    if (!created() || !m.MakeCurrent()) return false;
    return m.renderer.ReadTexture(texture, out);
}

bool OffscreenRenderer::SavePNG(const std::filesystem::path& path, std::string& error) {
    if (!created()) {
        error = "no off-screen picture to save to " + path.string();
        return false;
    }
    // ReadRGBA already puts the top row first, the order PngWriter::Save expects.
    std::vector<std::uint8_t> rgba = ReadRGBA();
    return PngWriter::Save(path, impl_->width, impl_->height, rgba.data(), error);
}

int OffscreenRenderer::width() const { return impl_->width; }
int OffscreenRenderer::height() const { return impl_->height; }
RenderStats OffscreenRenderer::stats() const { return impl_->renderer.stats(); }
GLRenderer& OffscreenRenderer::renderer() { return impl_->renderer; }
// These three stay owned by this object and stop being valid at the next Create or at destruction.
void* OffscreenRenderer::eglDisplay() const { return created() ? impl_->display : nullptr; }
void* OffscreenRenderer::eglConfig() const { return created() ? impl_->config : nullptr; }
void* OffscreenRenderer::eglContext() const { return created() ? impl_->context : nullptr; }
void* OffscreenRenderer::glProcAddress(const char* name) { return EglLoader(name); }

}  // namespace platform
