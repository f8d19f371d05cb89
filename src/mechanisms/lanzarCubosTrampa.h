#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace game {

// A trap pad: each time the player steps on it, two cubes drop from their launchers and are hurled down into the
// corridor. The pad's parent holds its three cables as children 0 to 2.
class lanzarCubosTrampa final : public platform::ComponentOf<lanzarCubosTrampa> {
public:
    // Cube rest places under their parent, local units.
    static constexpr platform::Vector3 kPosicionCubo1{-3.587f, 7.13f, 3.28f}, kPosicionCubo2{3.04f, 7.13f, 3.28f};
    // Explosion forces (newtons) from this far above each cube, fading out at kRadioExplosion.
    static constexpr float kFuerzaCubo1 = 3000, kFuerzaCubo2 = 2000, kRadioExplosion = 9, kAlturaExplosion = 1.3f;

    // The layer index of "Player", taken at creation.
    int mascaraPlayer = -1;
    platform::Ref<platform::MeshRenderer> cable1, cable2, cable3;
    // Each with a dynamic rigid body.
    platform::Ref<platform::GameObject> cubo1, cubo2;
    platform::Ref<platform::AudioSource> sondio;
    platform::MaterialPtr materialSeleccionado, materialApagado;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void RefrescarNivel();

private:
    void PonerLuces(const platform::MaterialPtr& material);
};

}  // namespace game
