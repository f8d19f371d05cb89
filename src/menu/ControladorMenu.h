#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// The shootable main menu. Stand-in: starting a level with its lock and celebration rules, the debug level jump
// and the stored settings (volumes to the mixer, sensitivity, weapons, control mode); still lacks the panels, the
// buttons and knobs, the broken-menu pieces, the leaderboard and the unlock animation.
class ControladorMenu final : public platform::ComponentOf<ControladorMenu> {
public:
    static inline platform::Ref<ControladorMenu> instance;

    int porcentajeVolumenMusica = 90, porcentajeVolumenFX = 50, porcentajeSensibilidad = 50;
    // Set by a debug level jump, never cleared: every level may start.
    bool modoDios = false;
    int animacionesDesbloqueo = 0;
    // Shown while a run waits for its level's track.
    platform::Ref<platform::GameObject> textoCargando;
    // A run was started before its track was ready; it starts from the menu once the track is.
    bool esperandoPista = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Iniciar();
    // At the start of a run: true, and the wait begins and is shown, while the track of `nivel` is not ready.
    bool EsperarPista(int nivel);
    void ponerNivelTrucado(int nivel);
    void todoMuteadoYa();
    void ponerFXaCero();
    void IniciarAnimacionDesbloqueo();
    void ponerFXyMusicaSegunPreferenciasDelJugador();
    void SetVolumenMusicaSegunPorcentaje();
    void SetVolumenFxSegunPorcentaje();
    void GrabarDatosPlayerPrefs();

    // Mixer decibels for a music or effects percentage (50 is 0 dB, 0 is silent).
    static float DecibelesMusica(int porcentaje);
    static float DecibelesFX(int porcentaje);

private:
    void MostrarEspera(bool esperar);
};

}  // namespace game
