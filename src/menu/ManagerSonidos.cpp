/*
 * Plays positional one-shot sounds from a reused pool and runs the music as sequences that fade
 * one shared source. SuenaAqui takes a pool object, resets it from the prefab, plays the clip and
 * notes when it ends, and Update later deactivates it, which marks it free. Menu and level music
 * share one sequence handle, so starting either stops the other. Level tracks come from musicas
 * or, failing that, from the supplier callbacks, which may be left unset.
 */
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

void ManagerSonidos::Start() { CrearSonidosPuntuales(); }

// Frees finished sounds by comparing their end with the time of the previous Update, not the
// current one. With updates at 9.99, 10.01 and 10.03, a sound ending at 10.00 is still kept at
// 10.01 and is stopped at 10.03.
void ManagerSonidos::Update() {
    for (SonidoPuntual& s : sonidosPuntuales_) {
        platform::GameObject* go = s.objeto.get();
        if (!go || !go->activeSelf() || s.hasta > tiempoRevisado_) continue;
        if (s.fuente) s.fuente->Stop();
        go->SetActive(false);
    }
    tiempoRevisado_ = Time::timeAsDouble();
}

void ManagerSonidos::CrearSonidosPuntuales() {
    // Called from Start and again from SuenaAqui, so a sound asked for before Start still finds a
    // pool. Without a prefab the pool stays empty and the next call tries again.
    if (!sonidosPuntuales_.empty() || !audioPrefab) return;
    sonidosPuntuales_.resize(kSonidosPuntuales);
    for (SonidoPuntual& s : sonidosPuntuales_) CrearSonidoPuntual(s);
}

void ManagerSonidos::CrearSonidoPuntual(SonidoPuntual& s) {
    platform::GameObject& go = platform::Instantiate(*audioPrefab);
    // Inactive means free, so a new copy must not stay active.
    go.SetActive(false);
    s = SonidoPuntual{&go, go.GetComponent<platform::AudioSource>(), 0};
}

// Returns the first inactive entry, or else the active one with the earliest end: with ends at
// 4.0, 2.5 and 3.1 the second is cut short and reused. Null comes back when the pool is empty or
// no entry has both an object and a source.
ManagerSonidos::SonidoPuntual* ManagerSonidos::SonidoPuntualLibre() {
    SonidoPuntual* elegido = nullptr;
    for (SonidoPuntual& s : sonidosPuntuales_) {
        // One destroyed from outside (a scene change) is made again.
        if (!s.objeto || !s.fuente) CrearSonidoPuntual(s);
        platform::GameObject* go = s.objeto.get();
        if (!go || !s.fuente) continue;
        if (!go->activeSelf()) return &s;
        if (!elegido || s.hasta < elegido->hasta) elegido = &s;
    }
    return elegido;
}

ManagerSonidos::Clip ManagerSonidos::ClipDeTipo(int tipo) const {
    switch (tipo) {
        case explosion: return explosionClip;
        case puntos: return puntosClip;
        case muerte: return muerteClip;
        case disparoDron: return disparoDronClip;
        case nivelCompletado: return gameOver;
        case escudoGolpeado: return escudoGolpeadoClip;
        case obstaculoGolpeado: return obstaculoGolpeadoClip;
        // An unknown kind has no clip. SuenaAqui then gives it zero length, so its object is freed
        // by a later Update.
        default: return nullptr;
    }
}

void ManagerSonidos::SuenaAqui(const platform::Vector3& posicion, int tipo) {
    if (!audioPrefab) return;
    const auto* plantilla = audioPrefab->GetComponent<platform::AudioSource>();
    if (!plantilla) return;
    CrearSonidosPuntuales();
    SonidoPuntual* sonido = SonidoPuntualLibre();
    if (!sonido) return;
    platform::GameObject& go = *sonido->objeto;
    platform::AudioSource* source = sonido->fuente.get();
    // Back to the template's state, as a fresh copy would be.
    source->Stop();
    source->clip = plantilla->clip;
    source->playOnAwake = plantilla->playOnAwake;
    source->volume = plantilla->volume;
    source->pitch = plantilla->pitch;
    source->loop = plantilla->loop;
    source->spatialBlend = plantilla->spatialBlend;
    source->outputGroup = plantilla->outputGroup;
    source->reverbZoneMix = plantilla->reverbZoneMix;
    go.transform().SetPositionAndRotation(posicion, platform::Quaternions::Identity());
    go.SetActive(true);
    // Points collected less than 0.6 s apart raise the pitch by 0.1 each time. Sounds at 5.0, 5.4
    // and 6.5 s play at 1.1, 1.2 and 1.0: the first ever counts as part of a streak, and the long
    // gap resets it. Unscaled time keeps the streak independent of the game's time scale.
    if (tipo == puntos) {
        float ahora = Time::unscaledTime();
        if (tiempoDelUltimoPuntoCogido == 0 || ahora - tiempoDelUltimoPuntoCogido < 0.6f)
            ++rachaPuntos;
        else
            rachaPuntos = 0;
        tiempoDelUltimoPuntoCogido = ahora;
        source->pitch = 1 + 0.1f * static_cast<float>(rachaPuntos);
    } else if (tipo == nivelCompletado) {
        // Overrides the template's blend for this one use; the copying above restores it when the
        // object is taken again.
        source->spatialBlend = 0;
    }
    Clip clip = ClipDeTipo(tipo);
    source->clip = clip;
    source->Play();
    // The clip's stored length, whatever the pitch.
    sonido->hasta = Time::timeAsDouble() + (clip ? clip->length() : 0);
}

void ManagerSonidos::PonMusicaMenu() {
    // Two sequences running together would both write the source's volume every frame.
    if (corrutinaPonerMusica) StopSequence(corrutinaPonerMusica);
    corrutinaPonerMusica = StartSequence(SecuenciaMusicaMenu());
}

void ManagerSonidos::PonMusicaDeJuego() {
    if (corrutinaPonerMusica) StopSequence(corrutinaPonerMusica);
    corrutinaPonerMusica = StartSequence(SecuenciaMusicaDeJuego());
}

ManagerSonidos::Clip ManagerSonidos::PistaDeNivel(int nivel) {
    // For level 0 this wraps to a huge index, which is harmless because the next line returns
    // before it is used.
    auto i = static_cast<std::size_t>(nivel - 1);
    if (nivel < 1) return nullptr;
    if (i < musicas.size() && musicas[i]) return musicas[i];
    Clip pista = pistaDeNivel ? pistaDeNivel(nivel) : nullptr;
    if (pista) {
        // Level 5 needs index 4, so the vector grows to 5 entries. When the supplier returns null,
        // none of this runs and the tracks already held stay.
        if (musicas.size() <= i) musicas.resize(i + 1);
        // Only the level being played keeps its track here: a track is tens of megabytes, and the content brings
        // any other back (from its cache) when it is asked for again.
        for (Clip& otra : musicas) otra.reset();
        musicas[i] = pista;
    }
    return pista;
}

void ManagerSonidos::PrepararPista(int nivel) {
    // Selecting levels 3, 3, 4, 3 calls the callback for 3, 4 and 3, because just the last level
    // is remembered.
    if (nivel == nivelPreparado_) return;
    nivelPreparado_ = nivel;
    if (prepararPista) prepararPista(nivel);
}

// Asking also starts the work: a track not yet held is requested through PrepararPista, so a
// caller can simply poll this until it is true.
bool ManagerSonidos::PistaDeNivelLista(int nivel) {
    const auto i = static_cast<std::size_t>(nivel - 1);
    if (nivel >= 1 && i < musicas.size() && musicas[i]) return true;
    PrepararPista(nivel);
    return !pistaLista || pistaLista(nivel);
}

platform::Sequence ManagerSonidos::SecuenciaMusicaMenu() {
    co_await platform::WaitForSecondsRealtime(0.2f);
    if (ControladorMenu::instance) ControladorMenu::instance->ponerFXyMusicaSegunPreferenciasDelJugador();
    platform::AudioMixer::Current().TransitionTo("Jugando", 0.2f);
    // A window's menu loop may still be on its way: the frames go on meanwhile.
    while (!musicaMenu && pistaDeMenu && !(musicaMenu = pistaDeMenu())) co_await platform::NextFrame{};
    if (audioSourceMusica) {
        // Silenced before the clip changes, so the new loop doesn't start at the old volume. The
        // fade below then takes half a second of game time to approach 0.5.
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
    // Read before the fade, so a level change during it doesn't alter which track this sequence
    // starts.
    const int nivel = PlayerVR::instance ? PlayerVR::instance->nivelActual : 1;
    tVolumenMusica = 0;
    while (tVolumenMusica < 1) {
        if (audioSourceMusica) audioSourceMusica->volume = Mathf::Lerp(volumenMaximo, 0, tVolumenMusica);
        tVolumenMusica += Time::deltaTime() * 3;
        co_await platform::NextFrame{};
    }
    // Requested after the fade-out of about a third of a second, so a supplier that blocks does so
    // when the old music is almost silent.
    Clip pista = PistaDeNivel(nivel);
    if (audioSourceMusica) {
        audioSourceMusica->clip = pista;
        audioSourceMusica->loop = false;
        audioSourceMusica->Play();
    }
    // Taken when the track starts, not when its fade-in ends. Both values are set even without a
    // music source, and a missing track counts as 0 seconds long.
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
