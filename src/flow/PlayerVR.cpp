/*
 * Runs the player as a state machine of menu, run, pause, death and level end, with state changes
 * going through CambiarEstado so that subscribers hear of them. Empezar opens a run; an empty
 * checkpoint clock or a collision leads to Morir, and a gameOver volume to NivelCompletado. Both
 * endings play a sequence, raise eventoPartidaFinalizada and eventoRestaurar, and come back to the
 * menu through ReiniciarPartida. The motion component and the rig exchange data with this class
 * through its public fields.
 */
#include "flow/PlayerVR.h"

#include <cmath>
#include <string>

#include "flow/AccionesJugador.h"
#include "flow/DecoradoDelNivel.h"
#include "flow/ControladorSinDisco.h"
#include "flow/Debugs.h"
#include "flow/Vibracion.h"
#include "mechanisms/abrirPuertaSiMeAcerco.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Prefs.h"
#include "score/LogrosRecords.h"
#include "score/Puntos.h"
#include "track/ManagerTramos.h"
#include "track/TramosInicialFinal.h"
#include "weapons/CrossbowShoot.h"

namespace game {

using platform::GameObject;
using platform::Input;
using platform::Key;
using platform::Mathf;
using platform::Quaternions;
using platform::Time;
using platform::Transform;
using platform::Vector3;
using platform::XR;
using platform::XRNode;

namespace {
void SetActive(const platform::Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
// The first child of the hand, or null for a missing or empty hand, so callers need no checks of
// their own.
GameObject* Child0(const platform::Ref<Transform>& hand) {
    if (!hand || hand->childCount() == 0) return nullptr;
    return &hand->GetChild(0)->gameObject();
}
void SetChild0Active(const platform::Ref<Transform>& hand, bool active) {
    if (GameObject* g = Child0(hand)) g->SetActive(active);
}
}  // namespace

void PlayerVR::Awake() {
    instance = this;
    // Every pooled enemy, door and broken piece subscribes when it first wakes, mostly during play.
    eventoRestaurar.Reserve(kSuscriptoresPrevistos);
    eventoPartidaFinalizada.Reserve(kSuscriptoresPrevistos / 16);
    // The events are members, so they always exist.
}

void PlayerVR::CambiarEstado(estadosDelJuego nuevo) {
    // Setting the present state again raises no event.
    if (nuevo == estadoActual) return;
    estadosDelJuego anterior = estadoActual;
    // Written before the event, so a subscriber that reads estadoActual already sees the new
    // state.
    estadoActual = nuevo;
    eventoCambioEstado.Invoke(anterior, nuevo);
}

void PlayerVR::Start() {
    if (cabeza) camaraPlayer = cabeza->gameObject().GetComponent<platform::Camera>();
    if (camaraPlayer) {
        mascaraCamaraJugando = camaraPlayer->cullingMask;
        // The complement shows exactly the layers hidden during play, so a pause replaces the
        // world with whatever lies on those layers.
        mascaraCamaraPause = ~mascaraCamaraJugando;
    }
    modeloHMD = XR::deviceModel();
    if (deviceTM) deviceTM->text = "Device: " + modeloHMD;

    siguienteNivelACompletar = SiguienteNivelValido(platform::Prefs::GetInt("siguienteNivelACompletar", 1));
    // A nivelDeArranque within the range of levels overrides the stored one; any other value falls
    // back to the preferences.
    nivelActual = nivelDeArranque >= 1 && nivelDeArranque <= cantidadMaximaNiveles
                      ? nivelDeArranque
                      : NivelInicial(platform::Prefs::GetInt("nivelActual", 1), siguienteNivelACompletar);
    CambiarEstado(enMenu);
    segundosParaCheckPoint = SegundosIniciales(nivelActual);
    // The menu behind the fade already wears the selected level's look.
    personalizarEscenarioSegunNivel();

    controladorMovimiento = gameObject().GetComponent<ControladorSinDisco>();
    // Delayed by 0.2 s so that the head's pose is read some frames after start-up rather than
    // during it.
    Invoke(&PlayerVR::RecolocarPlayer, 0.2f);
    audioSourceVozGameOver = gameObject().GetComponent<platform::AudioSource>();
    Vibracion::ConstruirBuffers(bufferDisparo, bufferMuerte, bufferRecalentamiento);

    sinVR = !XR::enabled();
    if (sinVR) {
        if (manoIzquierda) manoIzquierda->gameObject().SetActive(false);
        if (manoDerecha) {
            // ControladorPlayerPC writes hand poses only with a headset enabled, so this fixed
            // pose lasts.
            manoDerecha->setLocalEulerAngles(Vector3(-18.793f, 0, 0));
            manoDerecha->setLocalPosition(Vector3(0.117f, -0.166f, 0.193f));
        }
    }

    // AnimacionFade does not touch the alpha during its first 2 s, so the canvas has to be opaque
    // before it starts.
    if (fadeCanvas) fadeCanvas->alpha = 1;
    StartSequence(AnimacionFade(false));
}

void PlayerVR::Update() {
    if (!(Debugs::instance && Debugs::instance->isQuest)) {
        SetActive(textoMandoConectado, !mandoConectado);
        if (triggerManoDerecha) {
            SetChild0Active(manoDerecha, true);
            SetChild0Active(manoIzquierda, false);
        } else {
            SetChild0Active(manoDerecha, false);
            SetChild0Active(manoIzquierda, triggerManoIzquierda);
        }
    }

    // Runs before the checkpoint clock below: a frame that enters the pause takes no time off it.
    GestionarPause();

    if (!debugsActivos) {
        // Immortality cannot outlast the debug mode; it is cleared on each frame without it.
        inmortal = false;
    } else if (Input::GetKeyDown(Key::Space)) {
        inmortal = !inmortal;
        SetActive(inmortalFace, inmortal);
        if (Debugs::Logging()) platform::Log::Info("Modo inmoratl ", inmortal ? "True" : "False");
    }
    if (Input::GetKeyDown(Key::Return) && ControladorMenu::instance) ControladorMenu::instance->Iniciar();
    if (Input::GetKeyDown(Key::F8) && fpsCounter) fpsCounter->SetActive(!fpsCounter->activeSelf());

    // Decays by 0.2 per frame whatever the frame's length. A value of 0.1 drops to -0.1 and is set
    // to 0 on the next frame.
    if (velocidadExtraPorDisparo > 0)
        velocidadExtraPorDisparo -= 0.2f;
    else if (velocidadExtraPorDisparo < 0)
        velocidadExtraPorDisparo = 0;

    AccionesJugador* acciones = AccionesJugador::instance;
    if (estadoActual == enMenu && acciones && acciones->recolocar) RecolocarPlayer();

    float volumenViento = 0;
    if (estadoActual == jugando) {
        // Game time, so slow motion stretches the time left to reach the checkpoint.
        segundosParaCheckPoint -= Time::deltaTime();
        if (segundosParaCheckPoint < 0) {
            // Set to 0 before dying so that no reader meets a negative time.
            segundosParaCheckPoint = 0;
            Morir();
        }
        if (viento && cabeza) viento->transform().setPosition(cabeza->position() + Vector3(0, 0, 1) * 3.0f);
        // Silent up to a speed of 30, half volume at 50 and full from 70.
        volumenViento = Mathf::Clamp((std::fabs(glm::length(velocidadJugador)) - 30.0f) / 40.0f, 0.0f, 1.0f);
    }
    // Outside a run the volume computed above is still 0, which silences the wind in menu, pause
    // and death.
    if (viento) viento->volume = volumenViento;
}

void PlayerVR::GestionarPause() {
    presence = XR::userPresence();
    AccionesJugador* acciones = AccionesJugador::instance;
    bool pausePulsado = acciones && acciones->pause;
    // A pause press during a pause abandons the run. It is resumed first so that the time scale,
    // camera mask, text and music are restored, and only then closed. The else keeps the same
    // press from also counting as a new pause.
    if (estadoActual == pausa && pausePulsado) {
        platform::Log::Error("Paso por aqui");
        ActivarDesactivarPause();
        ReiniciarSinMorir();
    } else if (estadoActual == jugando && pausePulsado) {
        ActivarDesactivarPause();
    }
    // Taking the headset off pauses a run; putting it back on does not resume it, which takes a
    // trigger pressed past half way.
    if (presence == XR::kNotPresent && estadoActual == jugando) ActivarDesactivarPause();
    if (estadoActual == pausa && acciones && (acciones->triggerDerecho > 0.5f || acciones->triggerIzquierdo > 0.5f))
        ActivarDesactivarPause();
    if (estadoActual == pausa && textoPause && cabeza) {
        float a = textoPause->transform().eulerAngles().y;
        float b = cabeza->eulerAngles().y;
        float d = std::fabs(a - b);
        // Takes the short way round the circle: 350 and 10 differ by 340, which becomes 20.
        if (d > 180) d = 360 - d;
        // The text stays put for small head movements and jumps in front of the player once they
        // have turned more than 45 degrees away.
        if (d > 45) textoPause->transform().setRotation(Quaternions::Euler(0, b, 0));
    }
}

// Switches between a run and a pause; in the other states it does nothing. What one branch
// changes, the other undoes, so an addition to one needs its counterpart.
void PlayerVR::ActivarDesactivarPause() {
    if (estadoActual == pausa) {
        CambiarEstado(jugando);
        Time::setTimeScale(timeEscaleAnterior);
        timeEscaleAnterior = 1;
        SetActive(textoPause, false);
        if (audioSourceMusica) audioSourceMusica->UnPause();
        if (camaraPlayer) camaraPlayer->cullingMask = mascaraCamaraJugando;
        // The state is already jugando, so RecolocarCamara returns at once and the rig stays where
        // it is. What remains is a new neutral head position for steering.
        RecolocarPlayer();
    } else if (estadoActual == jugando) {
        CambiarEstado(pausa);
        // Saved before the freeze so that a run paused in slow motion resumes at the same pace.
        timeEscaleAnterior = Time::timeScale();
        Time::setTimeScale(0);
        if (textoPause) {
            textoPause->SetActive(true);
            if (cabeza) {
                textoPause->transform().setPosition(cabeza->position());
                textoPause->transform().setRotation(Quaternions::Euler(0, cabeza->eulerAngles().y, 0));
            }
        }
        if (audioSourceMusica) audioSourceMusica->Pause();
        if (camaraPlayer) camaraPlayer->cullingMask = mascaraCamaraPause;
    }
}

void PlayerVR::OnTriggerEnter(platform::Collider& other) {
    // Contacts after a death or a finished level are ignored, so one run cannot end twice through
    // them.
    if (estadoActual != jugando) return;
    GameObject& go = other.gameObject();
    if (go.CompareTag("esferaBonus")) {
        if (ManagerSonidos::instance)
            ManagerSonidos::instance->SuenaAqui(transform().position(), ManagerSonidos::puntos);
        if (Puntos::instance) Puntos::instance->esferaBonusObtenidas += 1;
        Transform& t = go.transform();
        if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(false);
        if (t.childCount() > 1) {
            // Switched off and on again so that the child is activated afresh even if it was left
            // active.
            t.GetChild(1)->gameObject().SetActive(false);
            t.GetChild(1)->gameObject().SetActive(true);
        }
    } else if (go.CompareTag("puerta")) {
        if (auto* puerta = go.GetComponent<abrirPuertaSiMeAcerco>()) puerta->puertaAbierta = true;
    } else if (go.CompareTag("gameOver")) {
        NivelCompletado();
    } else if (!go.CompareTag("bonus") && !go.CompareTag("FlechaDesplazadora")) {
        if (!inmortal) Morir();
    }
}

void PlayerVR::OnTriggerExit(platform::Collider& other) {
    if (estadoActual != jugando || !other.gameObject().CompareTag("puerta")) return;
    if (auto* puerta = other.gameObject().GetComponent<abrirPuertaSiMeAcerco>()) puerta->puertaAbierta = false;
}

void PlayerVR::Empezar() {
    // A window's run waits in the menu for its track rather than stall a frame on it.
    if (ControladorMenu::instance && ControladorMenu::instance->EsperarPista(nivelActual)) return;
    if (managerTramos) managerTramos->InicializarTramos();
    personalizarEscenarioSegunNivel();
    CambiarEstado(jugando);
    if (controladorMovimiento) {
        // The motion component is prepared before puedoEmpezar lets it move: speed for the level,
        // then the present head position as neutral.
        controladorMovimiento->PonerVelocidadInicialSegunNivel(nivelActual);
        controladorMovimiento->PonerPosicionBase();
        controladorMovimiento->puedoEmpezar = true;
        // Restarts the start-up ramp, which would otherwise still be at 1 from the previous run.
        controladorMovimiento->lerpInicial = 0;
    }
    ticksSinPisarFlechasLaterales = 0;
    ticksSinPisarFlechasVelocidad = 0;
    if (Puntos::instance) Puntos::instance->puedoContarTiempo = true;
    if (ManagerSonidos::instance) ManagerSonidos::instance->PonMusicaDeJuego();
    if (tramoInicial) tramoInicial->ReiniciarRobots();
}

void PlayerVR::Morir() {
    // TerminarPartidaSinCompletar sets muerto at once, so a second cause of death in the same
    // frame does not start another effect.
    if (estadoActual == muerto) return;
    TerminarPartidaSinCompletar();
    // Both controllers shake: the one that holds the weapon, then the left one too.
    Vibra(triggerManoIzquierda && !triggerManoDerecha ? XRNode::LeftHand : XRNode::RightHand, muerte);
    StartSequence(pantalla.EfectoMuerte(*this));
}

// The part shared by a real death and an abandoned run: closes the score, resets the robots and
// repositions the shots. It leaves the player in muerto, and the caller must take it back to the
// menu.
void PlayerVR::TerminarPartidaSinCompletar() {
    numBloquesColocadosSinCheckPoint = 0;
    CambiarEstado(muerto);
    if (Puntos::instance) {
        // The score has to be recorded before ReiniciarPuntos clears it.
        Puntos::instance->PartidaFinalizada(nivelActual, false);
        Puntos::instance->ReiniciarPuntos();
    }
    if (tramoInicial) tramoInicial->ReiniciarRobotsYa();
    if (arma) arma->PosicionarBalas();
}

// Ends a run without the death effect, raising the two events that the effect would otherwise
// raise, in the same order, and reaching the menu within the same call.
void PlayerVR::ReiniciarSinMorir() {
    TerminarPartidaSinCompletar();
    eventoPartidaFinalizada.Invoke();
    eventoRestaurar.Invoke();
    ReiniciarPartida(false);
}

void PlayerVR::NivelCompletado() {
    if (estadoActual == finDeNivel) return;
    if (Puntos::instance) {
        // Score and achievement are reported here, before the sequence moves nivelActual on to the
        // next level.
        Puntos::instance->PartidaFinalizada(nivelActual, true);
        Puntos::instance->ReiniciarPuntos();
    }
    numBloquesColocadosSinCheckPoint = 0;
    CambiarEstado(finDeNivel);
    if (LogrosRecords::instance) LogrosRecords::instance->MarcarLogroCompletado("Level " + std::to_string(nivelActual));
    corFinDeNivel = StartSequence(SecuenciaFinDeNivel());
}

platform::Sequence PlayerVR::SecuenciaFinDeNivel() {
    bool nivelDesbloqueado = false;
    // Finishing the furthest level unlocks the next: with both at 3, both become 4. On the last
    // level siguienteNivelACompletar goes one past the maximum, which marks the game as completed,
    // while nivelActual stays. Replaying an earlier level moves nivelActual alone.
    if (nivelActual == siguienteNivelACompletar) {
        siguienteNivelACompletar += 1;
        nivelDesbloqueado = true;
        platform::Prefs::SetInt("siguienteNivelACompletar", siguienteNivelACompletar);
    }
    if (nivelActual < cantidadMaximaNiveles) nivelActual += 1;
    platform::Prefs::SetInt("nivelActual", nivelActual);
    // Saved before the celebration, so quitting during it does not lose the progress.
    platform::Prefs::Save();
    eventoPartidaFinalizada.Invoke();
    if (nivelDesbloqueado)
        if (auto* menu = world().FindObjectOfType<ControladorMenu>()) menu->IniciarAnimacionDesbloqueo();
    if (tramoInicial) SetActive(tramoInicial->confeti, true);

    float t = 0;
    float volumenInicial = audioSourceMusica ? audioSourceMusica->volume : 1;
    Vector3 posicionInicial = transform().position();
    Vector3 posicionFinal = posicionInicial;
    // The glide keeps the rig's own height and changes x and z alone.
    if (posicionDeseadaCabeza)
        posicionFinal = Vector3(posicionDeseadaCabeza->position().x, posicionInicial.y, posicionDeseadaCabeza->position().z);
    while (t < 1) {
        transform().setPosition(Mathf::Lerp(posicionInicial, posicionFinal, t));
        if (audioSourceMusica) audioSourceMusica->volume = volumenInicial * (1 - t);
        t += Time::unscaledDeltaTime() * 0.5f;
        co_await platform::NextFrame{};
    }
    if (tramoInicial) SetActive(tramoInicial->paredAtras, true);
    // An unlock gets 3 more real seconds before puedoInterrumpirCelebracion goes up.
    // Uninterrupted, the whole celebration lasts about 2 + 18 s, or 23 s with an unlock.
    if (nivelDesbloqueado) co_await platform::WaitForSecondsRealtime(3);
    puedoInterrumpirCelebracion = true;
    co_await platform::WaitForSecondsRealtime(18);
    FinDeCelebracion(volumenInicial, false);
}

void PlayerVR::InterrumpirFinDeNivel() {
    // Stopped first, or the sequence would later reach FinDeCelebracion a second time. The
    // original music volume is a local of that sequence, hence the fixed 0.5 below.
    if (corFinDeNivel) StopSequence(corFinDeNivel);
    FinDeCelebracion(0.5f, true);
}

void PlayerVR::FinDeCelebracion(float volumenInicial, bool animacionInterrumpida) {
    eventoRestaurar.Invoke();
    if (audioSourceMusica) audioSourceMusica->volume = volumenInicial;
    ReiniciarPartida(animacionInterrumpida);
    if (tramoInicial) SetActive(tramoInicial->confeti, false);
    // An empty handle tells InterrumpirFinDeNivel that nothing is left to stop.
    corFinDeNivel = {};
}

// The common way back to the menu from a death, an abandoned run or a celebration. It resets what
// a run changes: time scale, music pitch, track, arrows, clock and motion. With
// interrumpieronCelebracion the menu music is not started here.
void PlayerVR::ReiniciarPartida(bool interrumpieronCelebracion) {
    // Has to come before RecolocarCamara, which does nothing outside enMenu.
    CambiarEstado(enMenu);
    // A run that ends in slow motion or pause must not leave the menu slowed down.
    Time::setTimeScale(1);
    timeEscaleAnterior = 1;
    if (audioSourceMusica) audioSourceMusica->pitch = 1;
    if (managerTramos) managerTramos->ReiniciarTramos();
    numBloquesColocadosSinCheckPoint = 0;
    pisandoFlechasLaterales = pisandoFlechasVelocidad = 0;
    puedoInterrumpirCelebracion = false;
    // Uses the level as it is now, which after a completed one may already be the next.
    segundosParaCheckPoint = SegundosIniciales(nivelActual);
    // Brings the rig back to the start without turning it, so the player's orientation stays as it
    // was.
    RecolocarCamara(false);
    if (controladorMovimiento) controladorMovimiento->puedoEmpezar = false;
    tramoVacioColocado = false;
    if (ControladorMenu::instance) ControladorMenu::instance->todoMuteadoYa();
    if (!interrumpieronCelebracion && ManagerSonidos::instance) ManagerSonidos::instance->PonMusicaMenu();
}

void PlayerVR::RecolocarPlayer() {
    RecolocarCamara(true);
    if (controladorMovimiento) controladorMovimiento->PonerPosicionBase();
}

void PlayerVR::RecolocarCamara(bool rotar) {
    // Recentring belongs to the menu; during a run it would throw the player back to the start.
    if (estadoActual != enMenu || !cabeza || !posicionDeseadaCabeza) return;
    Transform& rig = transform();
    rig.setPosition(posicionDeseadaCabeza->position());
    // With the rig on the target, the remaining distance to the head is the head's own
    // displacement. Subtracting it puts the head, not the rig's origin, on the target: a head 0.3
    // to the right moves the rig 0.3 to the left.
    Vector3 offset = cabeza->position() - posicionDeseadaCabeza->position();
    rig.setPosition(rig.position() - offset);
    if (rotar) {
        float y = cabeza->localEulerAngles().y;
        rig.setRotation(posicionDeseadaCabeza->rotation());
        // Takes off the head's own yaw, so a player looking 30 degrees aside ends up facing the
        // target's direction. Pitch and roll are left to the head.
        rig.Rotate(rig.up(), -y, platform::Space::World);
    }
    if (particulasVelocidad) {
        Transform& p = particulasVelocidad->transform();
        p.setPosition(cabeza->position() + Vector3(0, 0, 13));
        p.LookAt(*cabeza);
        // Keeps just the yaw from LookAt, so the particles stay level whatever the head's height.
        p.setLocalEulerAngles(Vector3(0, p.localEulerAngles().y, 0));
    }
    if (tDisco) {
        tDisco->setLocalPosition(cabeza->localPosition() + Vector3(0, -1.020341f, 0.45348f));
        tDisco->setRotation(posicionDeseadaCabeza->rotation());
    }
}

platform::Sequence PlayerVR::AnimacionFade(bool activarPantallaNegra) {
    return pantalla.AnimacionFade(*this, activarPantallaNegra);
}

// Switches between one weapon and two; the second parameter is not used. With two, each heat limit
// drops from 45 to 17 and the handles are hidden. Weapons are found by the name "Blaster" under
// each hand, where InstanciadorPlayerSegunPlataforma puts them, and a missing one is skipped.
void PlayerVR::CambiarEstadoDeArmas(bool dos, bool) {
    dosArmas = dos;
    auto weapon = [](const platform::Ref<Transform>& hand) -> CrossbowShoot* {
        if (!hand) return nullptr;
        Transform* b = hand->Find("Blaster");
        return b ? b->gameObject().GetComponent<CrossbowShoot>() : nullptr;
    };
    auto handle = [](const platform::Ref<Transform>& hand, bool show) {
        if (!hand) return;
        if (Transform* m = hand->Find("Blaster/Recoill/Mango")) m->gameObject().SetActive(show);
    };
    if (!dos) {
        if ((Debugs::instance && Debugs::instance->isQuest) || triggerManoDerecha) {
            SetChild0Active(manoDerecha, true);
            SetChild0Active(manoIzquierda, false);
        } else {
            SetChild0Active(manoDerecha, false);
            SetChild0Active(manoIzquierda, triggerManoIzquierda);
        }
        for (auto* w : {weapon(manoDerecha), weapon(manoIzquierda)})
            if (w) w->temperaturaMaxima = 45;
        handle(manoDerecha, true);
        handle(manoIzquierda, true);
    } else {
        SetChild0Active(manoDerecha, true);
        SetChild0Active(manoIzquierda, true);
        handle(manoDerecha, false);
        handle(manoIzquierda, false);
        for (auto* w : {weapon(manoDerecha), weapon(manoIzquierda)})
            if (w) w->temperaturaMaxima = 17;
    }
}

void PlayerVR::personalizarEscenarioSegunNivel() {
    DecoradoDelNivel::AplicarCielo(*this);
    personalizarSueloYParedSegunNivel();
}

void PlayerVR::personalizarSueloYParedSegunNivel() { DecoradoDelNivel::AplicarSueloYPared(*this); }

int PlayerVR::SiguienteNivelValido(int guardado) {
    // One past the last level is a valid value and means that all are completed.
    return Mathf::Clamp(guardado, 1, cantidadMaximaNiveles + 1);
}

int PlayerVR::NivelInicial(int guardado, int siguiente) {
    // The furthest playable level: the next one to complete, held to the maximum once all are
    // done.
    const int jugable = Mathf::Clamp(SiguienteNivelValido(siguiente), 1, cantidadMaximaNiveles);
    if (guardado < 1) return 1;
    // With 4 as the furthest, a stored 7 becomes 4 and a stored 2 stays; anything below 1 has
    // already become 1.
    return guardado <= jugable ? guardado : jugable;
}

void PlayerVR::Vibra(platform::XRNode manoQueVibra, int tipoVibracion) {
    // Uses the player's own buffers, built in Start, and its own handle for the running vibration,
    // separate from the rig's.
    Vibracion::Vibra(*this, manoQueVibra, tipoVibracion,
                     {&bufferDisparo, &bufferMuerte, &bufferRecalentamiento, channel}, vibrando);
}

}  // namespace game
