#pragma once

namespace platform {

class World;

// An engine service that takes part in the frame (physics, animation, audio, drawing, an input source).
// Each hook runs at its stage of the frame, systems in the order they were created.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnInput(World& world) {}    // stage 1: input and XR poses
    virtual void OnPhysics(World& world) {}  // stage 3: step and trigger callbacks
    virtual void OnAnimate(World& world) {}  // stage 7: animators
    virtual void OnAudio(World& world) {}    // stage 9: playheads, mixer, device
    virtual void OnDraw(World& world) {}     // stage 10: drawing
    virtual void OnEndOfFrame(World& world) {}  // stage 12, just before deferred destruction
};

}  // namespace platform
