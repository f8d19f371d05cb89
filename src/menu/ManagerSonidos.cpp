#include "menu/ManagerSonidos.h"

#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace game {

using platform::Mathf;
using platform::Time;

void ManagerSonidos::Awake() { instance = this; }

ManagerSonidos::Clip ManagerSonidos::ClipDeTipo(int tipo) const {
    switch (tipo) {
        case explosion: return explosionClip;
        case puntos: return puntosClip;
        case muerte: return muerteClip;
        case disparoDron: return disparoDronClip;
        case nivelCompletado: return gameOver;
        case escudoGolpeado: return escudoGolpeadoClip;
        case obstaculoGolpeado: return obstaculoGolpeadoClip;
        default: return nullptr;
    }
}

void ManagerSonidos::SuenaAqui(const platform::Vector3& posicion, int tipo) {
    if (!audioPrefab) return;
    platform::GameObject& go = platform::Instantiate(*audioPrefab, posicion, platform::Quaternions::Identity());
    auto* source = go.GetComponent<platform::AudioSource>();
    if (!source) {
        platform::Destroy(go);
        return;
    }
    if (tipo == puntos) {
        float ahora = Time::unscaledTime();
        if (tiempoDelUltimoPuntoCogido == 0 || ahora - tiempoDelUltimoPuntoCogido < 0.6f)
            ++rachaPuntos;
        else
            rachaPuntos = 0;
        tiempoDelUltimoPuntoCogido = ahora;
        source->pitch = 1 + 0.1f * static_cast<float>(rachaPuntos);
    } else if (tipo == nivelCompletado) {
        source->spatialBlend = 0;
    }
    Clip clip = ClipDeTipo(tipo);
    source->clip = clip;
    source->Play();
    // The clip's stored length, whatever the pitch.
    platform::Destroy(go, clip ? clip->length() : 0);
}

void ManagerSonidos::PonMusicaMenu() {
    if (corrutinaPonerMusica) StopSequence(corrutinaPonerMusica);
    corrutinaPonerMusica = StartSequence(SecuenciaMusicaMenu());
}

void ManagerSonidos::PonMusicaDeJuego() {
    if (corrutinaPonerMusica) StopSequence(corrutinaPonerMusica);
    corrutinaPonerMusica = StartSequence(SecuenciaMusicaDeJuego());
}

ManagerSonidos::Clip ManagerSonidos::PistaDeNivel(int nivel) {
    auto i = static_cast<std::size_t>(nivel - 1);
    if (nivel < 1) return nullptr;
    if (i < musicas.size() && musicas[i]) return musicas[i];
    Clip pista = pistaDeNivel ? pistaDeNivel(nivel) : nullptr;
    if (pista) {
        if (musicas.size() <= i) musicas.resize(i + 1);
        musicas[i] = pista;
    }
    return pista;
}

platform::Sequence ManagerSonidos::SecuenciaMusicaMenu() {
    co_await platform::WaitForSecondsRealtime(0.2f);
    if (ControladorMenu::instance) ControladorMenu::instance->ponerFXyMusicaSegunPreferenciasDelJugador();
    platform::AudioMixer::Current().TransitionTo("Jugando", 0.2f);
    if (!musicaMenu && pistaDeMenu) musicaMenu = pistaDeMenu();
    if (audioSourceMusica) {
        audioSourceMusica->volume = 0;
        audioSourceMusica->Stop();
        audioSourceMusica->clip = musicaMenu;
        audioSourceMusica->loop = true;
        audioSourceMusica->Play();
    }
    tVolumenMenu = 0;
    while (tVolumenMenu < 1) {
        if (audioSourceMusica) audioSourceMusica->volume = Mathf::Lerp(0, 0.5f, tVolumenMenu);
        tVolumenMenu += Time::deltaTime() * 2;
        co_await platform::NextFrame{};
    }
}

platform::Sequence ManagerSonidos::SecuenciaMusicaDeJuego() {
    if (ControladorMenu::instance) ControladorMenu::instance->ponerFXyMusicaSegunPreferenciasDelJugador();
    platform::AudioMixer::Current().TransitionTo("Jugando", 0.2f);
    const float volumenMaximo = 0.5f;
    const int nivel = PlayerVR::instance ? PlayerVR::instance->nivelActual : 1;
    tVolumenMusica = 0;
    while (tVolumenMusica < 1) {
        if (audioSourceMusica) audioSourceMusica->volume = Mathf::Lerp(volumenMaximo, 0, tVolumenMusica);
        tVolumenMusica += Time::deltaTime() * 3;
        co_await platform::NextFrame{};
    }
    Clip pista = PistaDeNivel(nivel);
    if (audioSourceMusica) {
        audioSourceMusica->clip = pista;
        audioSourceMusica->loop = false;
        audioSourceMusica->Play();
    }
    tiempoDeInicioDeLaMusica = Time::time();
    tiempoQueDuraLaMusica = pista ? pista->length() : 0;
    tVolumenMusica = 0;
    while (tVolumenMusica < 1) {
        if (audioSourceMusica) audioSourceMusica->volume = Mathf::Lerp(0, volumenMaximo, tVolumenMusica);
        tVolumenMusica += Time::deltaTime() * 2;
        co_await platform::NextFrame{};
    }
}

}  // namespace game
