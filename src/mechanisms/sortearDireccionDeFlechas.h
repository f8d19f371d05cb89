#pragma once
#include <vector>

#include "mechanisms/PisandoFlechas.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

// A module's group of floor arrows: at its first frame it draws one direction for all of them, and its hum plays
// while the player rides any arrow.
class sortearDireccionDeFlechas final : public platform::ComponentOf<sortearDireccionDeFlechas> {
public:
    using DireccionFlechas = PisandoFlechas::DireccionFlechas;

    // Above this the player counts as riding an arrow (so a PC forward arrow, 0.07, stays quiet).
    static constexpr float kUmbralSonido = 0.1f;

    std::vector<DireccionFlechas> posiblesDirecciones{PisandoFlechas::derecha, PisandoFlechas::izquierda};
    // Each carries a PisandoFlechas on itself or below.
    std::vector<platform::Ref<platform::GameObject>> objetosFlecha;
    DireccionFlechas direccionFlechaDelSorteo = PisandoFlechas::derecha;
    platform::Ref<platform::AudioSource> snd;
    bool estadoActual = false;

    void Start() override;
    void Update() override;

    static void HazQueLasFlechasMirenAEstaDireccion(platform::GameObject& flechas, DireccionFlechas direccion);
    // Silences the hum; for scene events.
    void Enable();
};

}  // namespace game
