#pragma once
#include "platform/core/Component.h"

namespace game {

// Switches its own object off at its first frame: a piece kept visible only while the scene is being laid out.
class ApagarEnStart final : public platform::ComponentOf<ApagarEnStart> {
public:
    void Start() override;
};

}  // namespace game
