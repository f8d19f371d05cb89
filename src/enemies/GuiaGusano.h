#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace game {

class ControladorGusano;

// The point a worm's head chases, a child of the worm's object. It keeps a little ahead of the head on its line to
// the player's head, so the head faces the player and creeps towards them while the music lifts it out of its
// burrow. Where the head's next step would leave its zone (a radius around the guide's home and a band of heights),
// the guide moves so that the step ends on the edge, though the head rides 20 x the music level over it: a head
// held back that way looks where it can still go. Each time its module is switched on, it puts the worm's parts
// back as they were built: in the burrow.
class GuiaGusano final : public platform::ComponentOf<GuiaGusano> {
public:
    platform::Ref<ControladorGusano> gusano;
    // Units ahead of the head along its line to the player; also how fast (units per second) the head creeps.
    float alcance = 0.25f;
    // Farthest the head strays from home across the floor, units.
    float radio = 0.6f;
    // Band of heights the head is kept in, in the worm's frame, units.
    float alturaMinima = 0.5f, alturaMaxima = 6;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Records home and the parts' poses as they stand; waking does it, and the model once it has built the worm,
    // so that copies carry the storage.
    void GrabarPoses();

    // Home in the worm's frame, where the guide was built.
    platform::Vector3 casa() const { return casa_; }

private:
    platform::Vector3 casa_{0, 0, 0};
    // The parts' local poses as built.
    std::vector<platform::Vector3> posiciones_, escalas_;
    std::vector<platform::Quaternion> rotaciones_;
};

}  // namespace game
