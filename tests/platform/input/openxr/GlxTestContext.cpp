/*
 * Makes an OpenGL 3.3 core context through GLX without a window and passes its handles on as an
 * XRGraphics. Create goes from the X connection to a framebuffer configuration, a pbuffer and a
 * context, and ends with that context current on the calling thread. The destructor gives back the
 * context and pbuffer but leaves the connection, which later instances share. The context and
 * pbuffer that graphics() hands out are therefore valid only while this object lives.
 */
#include "GlxTestContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/XvfbServer.h"

namespace platform {
namespace {

// Copies the bytes of the function pointer, because C++ does not guarantee a cast from a function
// pointer to void*. The assert makes sure both have the same size.
void* GlxLoader(const char* name) {
    auto f = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
    void* p = nullptr;
    static_assert(sizeof(f) == sizeof(p));
    std::memcpy(&p, &f, sizeof p);
    return p;
}

}  // namespace

bool GlxTestContext::Create(std::string& error) {
    // One connection for the process, opened on first use and kept, as the engine keeps its EGL display: closing
    // it unloads Mesa's driver, whose one-time allocations the leak checker then reports.
    static Display* shared = nullptr;
    static std::string name;
    if (!shared) {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name = d;
            shared = XOpenDisplay(name.c_str());
        } else {
            // A server that went away since is replaced.
            static std::unique_ptr<game::testing::XvfbServer> server;
            // The first attempt uses the server kept from an earlier call, if there is one; the
            // second and third start a new one. A server that reports an error ends the search at
            // once.
            for (int attempt = 0; attempt < 3 && !shared; ++attempt) {
                if (!server || attempt > 0) server = std::make_unique<game::testing::XvfbServer>();
                if (!server->error().empty()) {
                    error = server->error();
                    return false;
                }
                name = server->display();
                shared = XOpenDisplay(name.c_str());
            }
        }
    }
    Display* display = shared;
    if (!display) {
        error = "cannot open the X display " + name;
        return false;
    }
    display_ = display;
    const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                          GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    if (!configs || count < 1) {
        if (configs) XFree(configs);
        error = "no GLX framebuffer configuration with pbuffers";
        return false;
    }
    // XFree releases only the array, so the chosen configuration stays usable after it.
    GLXFBConfig config = configs[0];
    XFree(configs);
    config_ = config;
    int visual = 0;
    glXGetFBConfigAttrib(display, config, GLX_VISUAL_ID, &visual);
    visual_ = static_cast<std::uint32_t>(visual);
    const int size[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    pbuffer_ = glXCreatePbuffer(display, config, size);
    using CreateContext = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
    // The reverse of the copy in GlxLoader. A null entry point leaves the context null, which
    // takes the error path below.
    CreateContext create = nullptr;
    void* p = GlxLoader("glXCreateContextAttribsARB");
    std::memcpy(&create, &p, sizeof create);
    const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                              GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    GLXContext context = create ? create(display, config, nullptr, True, attributes) : nullptr;
    if (!pbuffer_ || !context) {
        error = "cannot create a GLX 3.3 core context";
        return false;
    }
    context_ = context;
    if (!glXMakeContextCurrent(display, pbuffer_, pbuffer_, context)) {
        error = "glXMakeContextCurrent failed";
        return false;
    }
    return true;
}

GlxTestContext::~GlxTestContext() {
    auto* display = static_cast<Display*>(display_);
    if (display) {
        // Released first, because GLX puts off destroying a context for as long as it is current.
        glXMakeContextCurrent(display, None, None, nullptr);
        if (context_) glXDestroyContext(display, static_cast<GLXContext>(context_));
        if (pbuffer_) glXDestroyPbuffer(display, pbuffer_);
    }
}

XRGraphics GlxTestContext::graphics() const {
    XRGraphics g;
    g.kind = XRGraphics::Kind::Xlib;
    g.xDisplay = display_;
    g.visualId = visual_;
    g.glxFBConfig = config_;
    g.glxDrawable = pbuffer_;
    g.glxContext = context_;
    g.getProcAddress = &GlxLoader;
    return g;
}

}  // namespace platform
