#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace game {

// A shared material cycling through a list of colours at a pace set by the music; silence freezes it.
class AnimadorColorBarras final : public platform::ComponentOf<AnimadorColorBarras> {
public:
    static constexpr std::string_view emissionColor = "_EmissionColor";

    platform::MaterialPtr colorBarras;
    // At least 2.
    std::vector<platform::Color> coloresBarras;
    // Progress of the current blend, 0..1.
    float t = 0;
    platform::Color colorInicial, colorFinal;
    int indexColor = 0;
    float velocidadCambio = 1;
    // Drive the emission colour instead of the main colour.
    bool cambiarEmission = false;

    void Start() override;
    void Update() override;
};

}  // namespace game
