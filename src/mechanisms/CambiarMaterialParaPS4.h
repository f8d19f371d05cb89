#pragma once
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace game {

// Names the material a piece would wear on a console build; it does nothing by itself.
class CambiarMaterialParaPS4 final : public platform::ComponentOf<CambiarMaterialParaPS4> {
public:
    int tipo = 0;
    platform::MaterialPtr materialPS4;
};

}  // namespace game
