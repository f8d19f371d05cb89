#pragma once
#include <utility>

#include "platform/core/WorldSystem.h"
#include "platform/input/ScriptedInput.h"

namespace platform {

// Feeds a ScriptedInput into Input at the input stage of every frame, against the real time the frame ends at.
class ScriptedInputSource final : public WorldSystem {
public:
    explicit ScriptedInputSource(ScriptedInput script) : script_(std::move(script)) {}
    void OnInput(World& world) override;
    ScriptedInput& script() { return script_; }

private:
    ScriptedInput script_;
};

}  // namespace platform
