#pragma once
#include <vector>

#include "enemies/ProximidadJugador.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

// A door that opens while the player is inside its trigger volume (tag "puerta"), which sits under the door:
// the door's children 0 and 1 are its right and left leaves. A door listing targets never opens.
class abrirPuertaSiMeAcerco final : public platform::ComponentOf<abrirPuertaSiMeAcerco> {
public:
    using enum ProximidadJugador::SituacionDelJugador;
    static constexpr int kLimiteFrames = 30;
    // Ahead of the door the gate reaches this far, farther when targets are listed.
    static constexpr float kDistanciaDelante = 30, kDistanciaDelanteConDianas = 120, kDistanciaDetras = 20;

    // Target state: the player is inside the volume; written by the player.
    bool puertaAbierta = false;
    platform::Ref<platform::GameObject> puertaIzquierda, puertaDerecha;
    bool ultimoEstadoValidado = false;
    platform::Ref<platform::AudioSource> sndPuerta;
    bool primerCambio = true;
    // Only how many there are counts.
    std::vector<platform::Ref<platform::GameObject>> dianasQueTengoQueRomperParaQueSeAbra;
    platform::MaterialPtr materialSeleccionado;
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador = desconocido;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void RefrescarNivel();
};

}  // namespace game
