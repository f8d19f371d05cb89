#pragma once

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

// The sliding leaves shared by every door: `puertaDerecha` closes at local x 0 and opens towards -x,
// `puertaIzquierda` closes at 1.622 and opens towards +x; one step a frame, the same length for both.
class PasoHojasPuerta {
public:
    // Local x of the right leaf at or below which the door counts as open.
    static constexpr float kXAbierta = -1.62f;
    static constexpr float kXCerradaDerecha = 0, kXCerradaIzquierda = 1.622f;
    // Units per frame.
    static constexpr float kPasoPulsador = 0.05f, kPasoProximidad = 0.07f;

    // Nothing to do: the target is the validated state and the leaves are there. A target turned back to the
    // validated state in mid-movement still has leaves to bring back.
    static bool Quieta(bool objetivo, bool ultimoEstadoValidado, const platform::GameObject* derecha);
    // The first movement of a change plays the door's sound once.
    static void Sonido(bool& primerCambio, platform::AudioSource* sonido);
    // Moves both leaves one step towards `objetivo`; when they are already there the state is validated
    // (a completed opening also re-arms the sound). Missing leaves count as already there.
    static void Mover(bool objetivo, bool& ultimoEstadoValidado, bool& primerCambio, platform::GameObject* derecha,
                      platform::GameObject* izquierda, float paso);
    // The sound step, then the leaf step.
    static void Paso(bool objetivo, bool& ultimoEstadoValidado, bool& primerCambio, platform::AudioSource* sonido,
                     platform::GameObject* derecha, platform::GameObject* izquierda, float paso);
    // Both leaves back at their closed local positions at once.
    static void Cerrar(platform::GameObject* derecha, platform::GameObject* izquierda);
};

}  // namespace game
