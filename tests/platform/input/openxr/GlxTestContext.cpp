#include "GlxTestContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

void* GlxLoader(const char* name) {
    auto f = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
    void* p = nullptr;
    static_assert(sizeof(f) == sizeof(p));
    std::memcpy(&p, &f, sizeof p);
    return p;
}

// Xvfb on a free display, started on first use and stopped when the test program ends; it writes the display
// number to the pipe once it accepts clients.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    std::string error;

    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "no pipe for Xvfb";
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            error = "cannot start Xvfb";
            return;
        }
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            Stop();
            error = "Xvfb did not start (is it installed?)";
            return;
        }
        display = ":" + number;
    }
    ~Xvfb() { Stop(); }
    void Stop() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

}  // namespace

bool GlxTestContext::Create(std::string& error) {
    std::string name;
    Display* display = nullptr;
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        name = d;
        display = XOpenDisplay(name.c_str());
    } else {
        // Test programs start their servers at the same moment; one that lost the race for its display number is
        // replaced by another.
        static std::unique_ptr<Xvfb> server;
        for (int attempt = 0; attempt < 5 && !display; ++attempt) {
            if (!server || attempt > 0) server = std::make_unique<Xvfb>();
            if (!server->error.empty()) {
                error = server->error;
                return false;
            }
            name = server->display;
            display = XOpenDisplay(name.c_str());
        }
    }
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
    GLXFBConfig config = configs[0];
    XFree(configs);
    config_ = config;
    int visual = 0;
    glXGetFBConfigAttrib(display, config, GLX_VISUAL_ID, &visual);
    visual_ = static_cast<std::uint32_t>(visual);
    const int size[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    pbuffer_ = glXCreatePbuffer(display, config, size);
    using CreateContext = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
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
        glXMakeContextCurrent(display, None, None, nullptr);
        if (context_) glXDestroyContext(display, static_cast<GLXContext>(context_));
        if (pbuffer_) glXDestroyPbuffer(display, pbuffer_);
        XCloseDisplay(display);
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
