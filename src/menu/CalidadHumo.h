#pragma once
#include "platform/core/Component.h"

namespace game {

// Smoke effects exist only on the standalone headset: elsewhere the object removes itself at its first frame.
class CalidadHumo final : public platform::ComponentOf<CalidadHumo> {
public:
    void Start() override;
};

}  // namespace game
