/*
 * Draws one direction at Start and gives it to each arrow group, then lets Update switch a sound
 * on and off with the player's arrow speeds. estadoActual remembers whether the sound was last
 * switched on.
 */
#include "mechanisms/sortearDireccionDeFlechas.h"

#include <cmath>

#include "flow/PlayerVR.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace game {

void sortearDireccionDeFlechas::Start() {
    // With an empty list the direction set beforehand is kept.
    if (!posiblesDirecciones.empty()) {
        const int n = static_cast<int>(posiblesDirecciones.size());
        direccionFlechaDelSorteo = posiblesDirecciones[static_cast<std::size_t>(platform::Random::Range(0, n - 1))];
    }
    for (const auto& flechas : objetosFlecha)
        if (platform::GameObject* go = flechas.get()) HazQueLasFlechasMirenAEstaDireccion(*go, direccionFlechaDelSorteo);
    snd = GetComponent<platform::AudioSource>();
    estadoActual = false;
}

void sortearDireccionDeFlechas::Update() {
    const PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    // The sign is dropped, so a push to either side counts: -0.3 and 0.3 both switch the sound on.
    const bool encendido = std::fabs(player->pisandoFlechasLaterales) > kUmbralSonido ||
                           std::fabs(player->pisandoFlechasVelocidad) > kUmbralSonido;
    // Only a change goes further; otherwise Play would be called again on each frame.
    if (encendido == estadoActual) return;
    if (snd) {
        if (encendido)
            snd->Play();
        else
            snd->Stop();
    }
    estadoActual = encendido;
}

void sortearDireccionDeFlechas::HazQueLasFlechasMirenAEstaDireccion(platform::GameObject& flechas,
                                                                    DireccionFlechas direccion) {
    if (auto* flecha = flechas.GetComponentInChildren<PisandoFlechas>(true)) {
        flecha->direccionFlechas = direccion;
        flecha->HazQueLasFlechasMirenAmiDireccion();
    }
}

// Clearing estadoActual lets the next Update start the sound again if the player is still on an
// arrow.
void sortearDireccionDeFlechas::Enable() {
    if (snd) snd->Stop();
    estadoActual = false;
}

}  // namespace game
