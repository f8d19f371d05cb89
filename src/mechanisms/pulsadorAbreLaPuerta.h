#pragma once
#include "enemies/ProximidadJugador.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace game {

// A floor pad that opens its door once the player steps on it. The pad's parent is the door: children 0 (right
// leaf) and 1 (left leaf), 2 to 8 (cables 1-7) and 9 (the cross sign).
class pulsadorAbreLaPuerta final : public platform::ComponentOf<pulsadorAbreLaPuerta> {
public:
    using enum ProximidadJugador::SituacionDelJugador;
    // The proximity gate: frames skipped while far, and how far ahead and behind the head counts as near.
    static constexpr int kLimiteFrames = 30;
    static constexpr float kDistanciaDelante = 30, kDistanciaDetras = 20;

    // The layer index of "Player", taken at creation.
    int mascaraPlayer = -1;
    platform::Ref<platform::GameObject> puertaIzquierda, puertaDerecha;
    platform::Ref<platform::MeshRenderer> cable1, cable2, cable3, cable4, cable5, cable6, cable7;
    platform::Ref<platform::MeshRenderer> cruz;
    // The state the leaves last reached.
    bool ultimoEstadoValidado = false;
    platform::Ref<platform::AudioSource> sondio;
    bool primerCambio = true;
    // Lit and unlit cables and cross.
    platform::MaterialPtr materialSeleccionado, materialApagado;
    // Target state: the pad was stepped on.
    bool objetivoConsiguido = false;
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador = desconocido;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void RefrescarNivel();

private:
    void PonerLuces(const platform::MaterialPtr& material);
};

}  // namespace game
