#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class GameObject;
}

namespace game {

// A self-propelled projectile: it flies straight along its forward and bursts at its first trigger contact. Its
// visible body is child 0. A pooled copy starts a fresh flight every time it is switched on.
class bala final : public platform::ComponentOf<bala> {
public:
    // Seconds a projectile lives from its launch.
    static constexpr float kVida = 5;

    // Units per second.
    float velocidad = 0;
    platform::Ref<platform::GameObject> explosion;
    platform::Ref<platform::GameObject> explosionDron;
    bool exploto = false;

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Bursts here, or with the drone burst at `posicionDron` when `aDron`. The end booked at launch stands: it is
    // always the earlier one.
    void Explotar(bool aDron, const platform::Vector3& posicionDron);
};

}  // namespace game
