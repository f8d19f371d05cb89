#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class AudioSource;
class GameObject;
class MeshRenderer;
class Rigidbody;
class TrailRenderer;
}  // namespace platform

namespace game {

// An enemy's shot: it flies along its forward (kinematic) or by physics, and stops at the first thing it touches
// that is neither an enemy nor the player's aiming volume. It does not harm by itself: the player's own contact
// rule kills on touching it. Spawned from a pool: every spawn starts a fresh flight.
class ControladorDisparoDron final : public platform::ComponentOf<ControladorDisparoDron> {
public:
    // Units behind the head past which a flying shot is out of play for good.
    static constexpr float kDistanciaDetrasParaRetirar = 60;

    platform::Ref<platform::MeshRenderer> m_renderer;
    platform::Ref<platform::GameObject> explosion;
    // Units per second, kinematic shots only.
    float velocidadDisparo = 12;
    platform::Ref<platform::Rigidbody> m_rigidbody;
    platform::Ref<platform::TrailRenderer> m_TrailRenderer;

    bool explotado() const { return explotado_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    bool explotado_ = false;
    platform::Ref<platform::AudioSource> m_AudioSource;
    bool cinematicoAlNacer_ = true;  // the template's body setting, given back to every reused copy
};

}  // namespace game
