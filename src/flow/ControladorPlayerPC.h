#pragma once
#include <cstdint>
#include <vector>

#include "flow/PlayerGenerico.h"

namespace game {

// The rig of the PC build: controller detection, hand tracking, input actions and weapon offsets per headset.
class ControladorPlayerPC final : public platform::ComponentOf<ControladorPlayerPC, PlayerGenerico> {
public:
    static constexpr std::uint8_t potenciaVibracionDisparoRecalientamiento = 255;
    static constexpr std::uint8_t potenciaVibracionMuerte = 180;

    std::vector<std::uint8_t> bufferDisparo, bufferMuerte, bufferRecalentamiento;
    unsigned channel = 0;
    platform::SequenceHandle vibrando;

    void Start() override;
    void Update() override;
    void Vibra(platform::XRNode manoQueVibra, int tipoVibracion) override;
    void PonerOffsetArmas() override;
};

}  // namespace game
