#pragma once
#include <utility>

#include "platform/core/WorldSystem.h"
#include "platform/input/ScriptedInput.h"

namespace platform {

// Feeds a ScriptedInput into Input at the input stage of every frame, against the real time the frame ends at,
// counted from `origin` (real seconds): a script's times start when the game it drives does, not the process.
class ScriptedInputSource final : public WorldSystem {
public:
    explicit ScriptedInputSource(ScriptedInput script) : script_(std::move(script)) {}
    void OnInput(World& world) override;
    ScriptedInput& script() { return script_; }
    // Nothing is applied before the origin.
    void SetOrigin(double realSeconds) { origin_ = realSeconds; }
    double origin() const { return origin_; }

private:
    ScriptedInput script_;
    double origin_ = 0.0;
};

}  // namespace platform
