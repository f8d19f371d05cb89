#pragma once
#include "platform/core/Ref.h"
#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"
#include "platform/render/Material.h"

namespace platform {
class GameObject;
}

namespace game {

class CrossbowShoot;

// The desktop's aiming mark: a small ring drawn over everything where the shown blaster's shot ray would land
// (or 40 units ahead when it meets nothing), kept the same size on screen, amber when that spot is hidden from the
// eye behind something nearer. Placed at the animate stage, once the
// frame has turned the head and moved the hands. Hidden while paused and with a headset.
class Crosshair final : public platform::WorldSystem {
public:
    explicit Crosshair(platform::World&) {}
    void OnAnimate(platform::World& world) override;

    // Apparent radius of the ring, in units per unit of distance from the eye.
    static constexpr float kTamano = 0.012f;
    static constexpr platform::Color kColor{0.6f, 1, 1, 0.9f};
    // The shot lands behind something else that stands in front of it as the eye sees it.
    static constexpr platform::Color kColorTapado{1, 0.55f, 0.1f, 0.9f};

private:
    void Crear(platform::World& world);
    CrossbowShoot* ArmaVisible() const;

    platform::Ref<platform::GameObject> mira_;
    platform::MaterialPtr material_;
    platform::Ref<CrossbowShoot> derecha_, izquierda_;
};

}  // namespace game
