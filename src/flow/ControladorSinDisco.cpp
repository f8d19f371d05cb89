/*
 * Moves the rig each frame while a run is on. Update turns the chosen control scheme into a
 * horizontal and a vertical value, adds the push of the floor arrows, derives speed and slow
 * motion from them, then moves the transform and publishes the velocity in PlayerVR.
 * PlayerVR::Empezar prepares a run by setting the initial speed and the neutral head position,
 * raising puedoEmpezar and zeroing lerpInicial.
 */
#include "flow/ControladorSinDisco.h"

#include <cmath>

#include "flow/AccionesJugador.h"
#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace game {

using platform::Mathf;
using platform::Time;
using platform::Vector3;

namespace {
// An angle in [0, 360) mapped to (-180, 180].
float Signed(float v) { return v > 180 ? v - 360 : v; }
}  // namespace

void ControladorSinDisco::PonerVelocidadInicialSegunNivel(int nivel) {
    PlayerVR* p = PlayerVR::instance;
    if (nivel <= 1)
        velocidadInicial = 20;
    else if (nivel == 2)
        velocidadInicial = 30;
    else if (nivel == 3)
        velocidadInicial = 40;
    else
        velocidadInicial = 45;
    // Overrides the level's speed; Update also withholds the gradual gain in these two modes, so
    // the base speed stays 0.
    if (p && (p->modoLab || p->sinMovimiento)) velocidadInicial = 0;
    ultimaVezQueAumente = Time::time();
    velocidadActual = velocidadInicial;
}

void ControladorSinDisco::PonerPosicionBase() {
    if (!posicionBase || !cabeza) return;
    // Copying the local position lands on the head because both objects share a parent. The
    // identity world rotation keeps the steering axes aligned with the world whichever way the
    // head is turned.
    posicionBase->setLocalPosition(cabeza->localPosition());
    posicionBase->setRotation(platform::Quaternions::Identity());
}

void ControladorSinDisco::Update() {
    PlayerVR* p = PlayerVR::instance;
    if (!p) return;
    // Outside the lab mode this gate also protects the time scale: in a pause or a death it has
    // been set to 0, and the code further down would overwrite it.
    if ((!puedoEmpezar || p->estadoActual != PlayerVR::jugando) && !p->modoLab) {
        p->velocidadJugador = Vector3(0, 0, 0);
        return;
    }
    const float dt = Time::deltaTime();
    const float udt = Time::unscaledDeltaTime();
    const bool isQuest = Debugs::instance && Debugs::instance->isQuest;

    p->ticksSinPisarFlechasLaterales += 1;
    p->ticksSinPisarFlechasVelocidad += 1;
    // The counters are in frames: an arrow's effect lapses after more than 40 frames without its
    // counter being reset. The Lerp below then fades the push out instead of cutting it.
    if (p->ticksSinPisarFlechasLaterales > 40) p->pisandoFlechasLaterales = 0;
    if (p->ticksSinPisarFlechasVelocidad > 40) p->pisandoFlechasVelocidad = 0;
    accionFlechasLaterales = Mathf::Lerp(accionFlechasLaterales, p->pisandoFlechasLaterales, dt * 10);
    accionFlechasVelocidad = Mathf::Lerp(accionFlechasVelocidad, p->pisandoFlechasVelocidad, dt * 10);

    movimientoHorizontal = 0;
    movimientoVertical = 0;
    switch (p->controlDelJuego) {
        case PlayerVR::cabezaPosicion:
            if (cabeza && posicionBase) {
                Vector3 local = posicionBase->InverseTransformPoint(cabeza->position());
                // With the factor of 10, a lean of 0.1 units to the side already reaches full
                // steering after the clamp.
                movimientoHorizontal = 10 * local.x;
                movimientoVertical = Mathf::Lerp(0, 10 * local.z, udt * (p->sensibilidadMovimiento + 60));
            }
            break;
        case PlayerVR::teclasOMando:
            if (AccionesJugador* a = AccionesJugador::instance) {
                // The stick pushed further wins on each axis separately, so either hand can steer;
                // on a tie the left one is used.
                auto larger = [](float right, float left) { return std::fabs(right) > std::fabs(left) ? right : left; };
                float x = larger(a->stickDerecho.x, a->stickIzquierdo.x);
                float y = larger(a->stickDerecho.y, a->stickIzquierdo.y);
                movimientoHorizontal = Mathf::Lerp(0, x, dt * 80);
                movimientoVertical = Mathf::Lerp(0, y, dt * 80);
            }
            break;
        case PlayerVR::cabezaInclinacion:
            if (cabeza) {
                Vector3 e = cabeza->eulerAngles();
                float r = e.z;
                // Turns the 0 to 360 roll into a signed value of opposite sign: 350 gives 10 and
                // 10 gives -10.
                movimientoHorizontal = Mathf::Lerp(0, (r > 180 ? 360.0f : 0.0f) - r, udt * 10);
                float pitch = Signed(isQuest ? e.x - 4.5f : e.x);
                float yaw = Signed(e.y);
                // Turning the head sideways lowers the pitch value: a yaw of 20 degrees takes off
                // 6, or 10 with isQuest.
                pitch -= std::fabs(yaw * (isQuest ? 0.5f : 0.3f));
                float s = p->sensibilidadMovimiento;
                float g = isQuest ? 0.1f : 0.15f, f = isQuest ? 0.2f : 15.0f, h = isQuest ? 2.0f : 12.0f;
                movimientoVertical = Mathf::Lerp(0, pitch * (s * g + f), udt * h);
            }
            break;
        default: break;
    }
    // Without a headset the keyboard axes replace whatever the control scheme produced.
    if (p->sinVR) {
        movimientoHorizontal = platform::Input::GetAxis("Horizontal");
        movimientoVertical = platform::Input::GetAxis("Vertical");
    }

    movimientoHorizontal = Mathf::Clamp(movimientoHorizontal, -1.0f, 1.0f);
    movimientoVertical = Mathf::Clamp(movimientoVertical, -1.0f, 1.0f);
    // Steering is clamped before the arrows are added, so a full arrow beats full opposite
    // steering: -1 + 1.3 = 0.3. The vertical value is not clamped again, which lets arrows push
    // the speed past what the player can reach alone.
    movimientoHorizontal = Mathf::Clamp(movimientoHorizontal + 1.3f * accionFlechasLaterales, -1.0f, 1.0f);
    movimientoVertical += accionFlechasVelocidad * (accionFlechasVelocidad > 0 ? 3.0f : 1.2f);

    // Gains 0.5 after each second of game time until 90; from 20 that takes 140 steps, and slow
    // motion stretches them.
    if (Time::time() - ultimaVezQueAumente > 1 && velocidadActual < 90 && !p->sinMovimiento && !p->modoLab) {
        velocidadActual += 0.5f;
        ultimaVezQueAumente = Time::time();
    }

    float k = Time::timeScale();
    // Softens slow motion for the player's own movement: a time scale of 0.4 becomes 0.4 + 0.6 *
    // 0.6 = 0.76, so the rig slows less than the world around it.
    if (k < 1) k = k + (1 - k) * 0.6f;

    const float a = isQuest ? 0.7f : 1.2f, b = isQuest ? 70.0f : 110.0f, c = isQuest ? 55.0f : 70.0f;
    float z = Mathf::Lerp(0, velocidadActual * a + movimientoVertical * b, k * udt * 50);
    // Outside the lab mode the forward value stays at 2 or more, so pulling back brakes but does
    // not reverse.
    if (!p->modoLab) z = Mathf::Clamp(z, 2.0f, 200.0f);
    float x = Mathf::Lerp(0, c * movimientoHorizontal, k * udt * 50);

    // Pulling back beyond -0.7 asks for slow motion, down to 0.4 of normal time. The shot bonus in
    // velocidadExtraPorDisparo raises that target for a few frames.
    float q = Mathf::Clamp((movimientoVertical >= -0.7f ? 1.0f : 0.0f) + p->velocidadExtraPorDisparo, 0.4f, 1.0f);
    if (q < 1) {
        ticksConTiempoLento += 1;
        // Slow motion wears off: after 80 consecutive frames the target climbs by 0.05 a frame, so
        // from 0.4 it is back at 1 on frame 92. The counter restarts once the player stops pulling
        // back or a shot bonus lifts the target to 1.
        if (ticksConTiempoLento > 80) q = Mathf::Clamp(q + static_cast<float>(ticksConTiempoLento - 80) * 0.05f, 0.4f, 1.0f);
    } else {
        ticksConTiempoLento = 0;
    }
    ManagerSonidos* sonidos = ManagerSonidos::instance;
    platform::AudioSource* musica = sonidos ? sonidos->audioSourceMusica.get() : nullptr;
    // The music's pitch carries the smoothed value from frame to frame and the time scale copies
    // it, so sound and world slow together. Without music the time scale itself carries it.
    float pitch = musica ? musica->pitch : Time::timeScale();
    pitch = Mathf::Lerp(pitch, q, udt * 10);
    if (musica) musica->pitch = pitch;
    Time::setTimeScale(pitch);

    Vector3 pos = transform().position();
    // Sideways movement is dropped when the predicted x lies more than 8 from the centre; forward
    // movement goes on.
    if (std::fabs(pos.x + x * dt / 5) > 8) x = 0;
    // The start-up ramp takes about 1.4 s of game time (1 / 0.7) to reach full speed.
    if (lerpInicial < 1) lerpInicial = std::min(1.0f, lerpInicial + dt * 0.7f);
    // Unscaled time is used because k has already slowed x and z. With z at 24 and a frame of 0.02
    // s, the rig advances 24 * 0.02 / 5 = 0.096 units.
    transform().setPosition(pos + Vector3(x, 0, z) * lerpInicial * udt / 5.0f);
    // Published before the ramp and the division by 5, so PlayerVR's wind thresholds are in these
    // larger units.
    p->velocidadJugador = Vector3(x, 0, z);
}

}  // namespace game
