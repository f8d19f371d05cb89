#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class TextMesh;
class Transform;
}  // namespace platform

namespace game {

// The floating score pop-up: turns to the player, spins its ring, rises and is gone after 2 seconds. Pooled: each
// spawn starts it afresh.
class MonedaMultiplicador final : public platform::ComponentOf<MonedaMultiplicador> {
public:
    platform::Ref<platform::TextMesh> cantidadPuntos;
    platform::Ref<platform::Transform> aro;
    platform::Vector3 vectorAux{0, 0, 0};

    static constexpr float kSegundosDeVida = 2;
    static constexpr float kGradosPorSegundoAro = 200;
    static constexpr float kSubidaPorSegundo = 1;

    void OnEnable() override;
    void Update() override;
};

}  // namespace game
