#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/XR.h"

namespace game {

// Controller vibration shared by the player and the rigs: haptic buffers where the device takes them, otherwise
// impulses and real-time pulse trains.
class Vibracion {
public:
    struct Buffers {
        const std::vector<std::uint8_t>* disparo;
        const std::vector<std::uint8_t>* muerte;
        const std::vector<std::uint8_t>* recalentamiento;
        unsigned channel;
    };
    // `tipo` is a TipoVibracion (0 shot, 1 death, 2 overheat); `vibrando` holds the running pulse train.
    static void Vibra(platform::Component& owner, platform::XRNode node, int tipo, const Buffers& buffers,
                      platform::SequenceHandle& vibrando);
    static platform::Sequence VibracionParaImpulsos(float duracion, float potencia, platform::XRNode device, int tipo,
                                                    unsigned channel);
    // The three buffers built at the player's first frame.
    static void ConstruirBuffers(std::vector<std::uint8_t>& disparo, std::vector<std::uint8_t>& muerte,
                                 std::vector<std::uint8_t>& recalentamiento);
};

}  // namespace game
