#pragma once
#include <cstdint>
#include <string>

#include "platform/input/openxr/OpenXRSession.h"

namespace platform {

// A GLX 3.3 core context on a pbuffer for the Xlib binding: on $DISPLAY when set, else on an Xvfb the test program
// starts once.
class GlxTestContext {
public:
    GlxTestContext() = default;
    ~GlxTestContext();
    GlxTestContext(const GlxTestContext&) = delete;
    GlxTestContext& operator=(const GlxTestContext&) = delete;

    // False with the reason when no X server or GLX 3.3 core context can be had; the context is then current.
    bool Create(std::string& error);
    XRGraphics graphics() const;

private:
    void* display_ = nullptr;
    void* config_ = nullptr;
    unsigned long pbuffer_ = 0;
    void* context_ = nullptr;
    std::uint32_t visual_ = 0;
};

}  // namespace platform
