#include "menu/ControladorMenu.h"

#include "flow/PlayerVR.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/store/Prefs.h"
#include "score/ControladorPlayerPrefs.h"

namespace game {

using platform::Mathf;
using platform::Prefs;

void ControladorMenu::Awake() { instance = this; }

void ControladorMenu::Start() {
    porcentajeVolumenMusica = Prefs::GetInt("porcentajeVolumenMusica", ControladorPlayerPrefs::kVolumenMusicaPorDefecto);
    porcentajeVolumenFX = Prefs::GetInt("porcentajeVolumenFX", ControladorPlayerPrefs::kVolumenFXPorDefecto);
    (void)Prefs::HasKey("porcentajeSensibilidad");  // asked, never used: every launch starts at 50
    porcentajeSensibilidad = ControladorPlayerPrefs::kSensibilidadAlArrancar;
    ponerFXyMusicaSegunPreferenciasDelJugador();
    if (PlayerVR* p = PlayerVR::instance) {
        p->sensibilidadMovimiento = static_cast<float>(porcentajeSensibilidad);
        (void)Prefs::GetInt("dosArmas", ControladorPlayerPrefs::kDosArmasPorDefecto);  // read, then overridden
        p->CambiarEstadoDeArmas(false, true);
        p->controlDelJuego = p->rudderConectado ? PlayerVR::rudder3D
                                                : Prefs::GetInt("controlConCabeza", ControladorPlayerPrefs::kControlPorDefecto);
        p->personalizarSueloYParedSegunNivel();
    }
}

float ControladorMenu::DecibelesMusica(int p) {
    if (p <= 0) return -80;
    if (p >= 50) return Mathf::Lerp(0, 10, static_cast<float>(p - 50) / 50.0f);
    return Mathf::Lerp(0, -20, static_cast<float>(50 - p) / 50.0f);
}

float ControladorMenu::DecibelesFX(int p) {
    if (p <= 0) return -80;
    if (p >= 50) return Mathf::Lerp(0, 4, static_cast<float>(p - 50) / 50.0f);
    return Mathf::Lerp(0, -20, static_cast<float>(50 - p) / 50.0f);
}

void ControladorMenu::SetVolumenMusicaSegunPorcentaje() {
    platform::AudioMixer::Current().SetFloat("VolumenMusica", DecibelesMusica(porcentajeVolumenMusica));
}

void ControladorMenu::SetVolumenFxSegunPorcentaje() {
    auto& mixer = platform::AudioMixer::Current();
    mixer.SetFloat("VolumenFX", DecibelesFX(porcentajeVolumenFX));
    mixer.SetFloat("VolumenVoces", DecibelesFX(porcentajeVolumenFX));
}

void ControladorMenu::ponerFXyMusicaSegunPreferenciasDelJugador() {
    SetVolumenMusicaSegunPorcentaje();
    SetVolumenFxSegunPorcentaje();
}

void ControladorMenu::GrabarDatosPlayerPrefs() {
    PlayerVR* p = PlayerVR::instance;
    Prefs::SetInt("porcentajeVolumenMusica", porcentajeVolumenMusica);
    Prefs::SetInt("porcentajeVolumenFX", porcentajeVolumenFX);
    Prefs::SetInt("porcentajeSensibilidad", porcentajeSensibilidad);
    if (p) {
        Prefs::SetInt("dosArmas", p->dosArmas ? 1 : 0);
        Prefs::SetInt("controlConCabeza", p->controlDelJuego);
        // A locked level reached by a debug jump is played, never stored: the next launch must open on a playable one.
        if (p->nivelActual <= p->siguienteNivelACompletar) Prefs::SetInt("nivelActual", p->nivelActual);
    }
    Prefs::Save();
}

void ControladorMenu::Update() {
    PlayerVR* player = PlayerVR::instance;
    ManagerSonidos* sonidos = ManagerSonidos::instance;
    if (!player || !sonidos) return;
    // The selected level's track (after a completion, the next level's) is made while the player is still choosing.
    sonidos->PrepararPista(player->nivelActual);
    if (!esperandoPista) return;
    if (player->estadoActual != PlayerVR::enMenu) return MostrarEspera(false);
    if (!sonidos->PistaDeNivelLista(player->nivelActual)) return;
    MostrarEspera(false);
    player->Empezar();
}

bool ControladorMenu::EsperarPista(int nivel) {
    ManagerSonidos* sonidos = ManagerSonidos::instance;
    const bool esperar = sonidos && !sonidos->PistaDeNivelLista(nivel);
    MostrarEspera(esperar);
    return esperar;
}

void ControladorMenu::MostrarEspera(bool esperar) {
    esperandoPista = esperar;
    if (platform::GameObject* texto = textoCargando.get()) texto->SetActive(esperar);
}

void ControladorMenu::Iniciar() {
    PlayerVR* player = PlayerVR::instance;
    if (!player || player->estadoActual == PlayerVR::jugando) return;
    if (player->siguienteNivelACompletar >= player->nivelActual || modoDios) {
        GrabarDatosPlayerPrefs();
        if (player->estadoActual != PlayerVR::enMenu) {
            if (!player->puedoInterrumpirCelebracion) return;
            player->InterrumpirFinDeNivel();
        }
        player->Empezar();
    }
}

void ControladorMenu::ponerNivelTrucado(int nivel) {
    modoDios = true;
    if (PlayerVR* player = PlayerVR::instance) {
        player->nivelActual = nivel;
        player->personalizarSueloYParedSegunNivel();
    }
}

void ControladorMenu::todoMuteadoYa() {
    auto& mixer = platform::AudioMixer::Current();
    for (const char* p : {"Master", "VolumenFX", "VolumenVoces", "VolumenMusica"}) mixer.SetFloat(p, -80);
}

void ControladorMenu::ponerFXaCero() { platform::AudioMixer::Current().SetFloat("VolumenFX", -80); }

void ControladorMenu::IniciarAnimacionDesbloqueo() { ++animacionesDesbloqueo; }

}  // namespace game
