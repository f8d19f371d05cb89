#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "flow/ControladorSinDisco.h"
#include "flow/PlayerVR.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::Input;
using platform::Mathf;
using platform::Vector3;

namespace {

// Heights of the two casts above the rig's origin: with kRadio they cover the player's volume, 0.4 to 1.9.
constexpr float kAlturas[] = {0.9f, 1.45f};

float XDeCarril(int i) { return static_cast<float>(i - Autopilot::kCarriles / 2); }

int MascaraDeObstaculos() {
    int mask = platform::kDefaultRaycastLayers;
    const int player = platform::Layers::NameToLayer("Player");
    if (player >= 0) mask &= ~(1 << player);
    return mask;
}

}  // namespace

void Autopilot::OnInput(platform::World&) {
    if (returnPulsado_) {
        Input::SetKey(platform::Key::Return, false);
        returnPulsado_ = false;
        return;
    }
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    switch (fase_) {
        case Fase::esperando:
            if (player->estadoActual == PlayerVR::jugando) {
                fase_ = Fase::jugando;
                Conducir();
            } else if (player->estadoActual == PlayerVR::enMenu) {
                Input::SetKey(platform::Key::Return, true);
                returnPulsado_ = true;
            }
            break;
        case Fase::jugando:
            if (player->estadoActual == PlayerVR::pausa) break;
            if (player->estadoActual != PlayerVR::jugando) {
                fase_ = Fase::terminado;
                Input::SetAxis("Horizontal", 0);
                Input::SetAxis("Vertical", 0);
                break;
            }
            Conducir();
            break;
        case Fase::terminado: break;
    }
}

float Autopilot::Libre(float x, float y, float z) const {
    static const int mask = MascaraDeObstaculos();
    constexpr auto solidos = platform::QueryTriggerInteraction::Ignore;
    float libre = kVista;
    for (float altura : kAlturas) {
        const Vector3 origen(x, y + altura, z);
        // A cast that starts inside a long obstacle would not see it; the test is a little narrower than the cast
        // so that a lane grazing an edge reads the same from both.
        if (platform::Physics::CheckSphere(origen, kRadio - 0.05f, mask, solidos)) return 0;
        platform::RaycastHit hit;
        if (platform::Physics::SphereCast(origen, kRadio, Vector3(0, 0, 1), hit, kVista, mask, solidos))
            libre = std::min(libre, hit.distance);
    }
    return libre;
}

void Autopilot::Conducir() {
    PlayerVR& player = *PlayerVR::instance;
    const Vector3 pos = player.transform().position();
    const ControladorSinDisco* motor = player.controladorMovimiento;
    const float velocidad = motor ? motor->velocidadActual : 20;
    const float rampa = motor ? std::max(0.05f, motor->lerpInicial) : 1;

    // The motion controller's response to the axes at this frame rate and time scale (units per second).
    float udt = platform::Time::unscaledDeltaTime();
    if (udt <= 0) udt = 1.0f / 72;
    float k = platform::Time::timeScale();
    if (k < 1) k += (1 - k) * 0.6f;
    const float f = Mathf::Clamp01(k * udt * 50);
    const float lateral = 70 * f / 5 * rampa;
    auto avance = [&](float vertical) { return std::max(2.0f, f * (1.2f * velocidad + 110 * vertical)) / 5 * rampa; };
    // Full back: the slowest the rig goes (below -0.7 the game also eases into slow motion).
    constexpr float kVerticalMinimo = -1.0f;
    const float lento = avance(kVerticalMinimo), rapido = avance(1);

    for (int i = 0; i < kCarriles; ++i) libre_[static_cast<std::size_t>(i)] = Libre(XDeCarril(i), pos.y, pos.z);

    // The fastest safe speed for moving to lane j; below `lento` when even the slowest is not safe. A lane's cast
    // covers the player within kRadio - 0.3 of it, so between two lanes both are needed; every lane passed must
    // stay free until the player is a lane beyond it.
    const float x = pos.x;
    const int redondo = std::clamp(static_cast<int>(std::lround(x)) + kCarriles / 2, 0, kCarriles - 1);
    const bool centrado = std::fabs(x - XDeCarril(redondo)) <= kRadio - 0.3f;
    const int cerca =
        centrado ? redondo : std::clamp(static_cast<int>(std::floor(x)) + kCarriles / 2, 0, kCarriles - 1);
    const int lejos = centrado ? redondo : std::clamp(static_cast<int>(std::ceil(x)) + kCarriles / 2, 0, kCarriles - 1);
    auto velocidadSegura = [&](int j) {
        float v = rapido;
        for (int c = std::min(cerca, j); c <= std::max(lejos, j); ++c) {
            const float salida = std::min(std::fabs(XDeCarril(c) - x) + 1, std::fabs(XDeCarril(j) - x)) / lateral;
            v = std::min(v, (libre_[static_cast<std::size_t>(c)] - kMargen) / (salida + kReaccion));
        }
        return v;
    };

    int mejor = -1, menosMalo = redondo;
    float mejorValor = -1e9f, mejorVelocidad = lento, velocidadMenosMala = -1e9f;
    for (int j = 0; j < kCarriles; ++j) {
        const float v = velocidadSegura(j);
        if (v > velocidadMenosMala + 1e-3f) {
            velocidadMenosMala = v;
            menosMalo = j;
        }
        if (v < lento) continue;
        float valor = libre_[static_cast<std::size_t>(j)] - kCosteLateral * std::fabs(XDeCarril(j) - x);
        if (j == carrilObjetivo_) valor += 1;  // hold a plan unless another is clearly better
        if (valor > mejorValor) {
            mejorValor = valor;
            mejor = j;
            mejorVelocidad = v;
        }
    }
    // Nothing is safe at any speed: crawl on where the player stands if that is still open, else along the plan
    // that leaves the most room.
    const bool quieto = mejor < 0 && std::min(libre_[static_cast<std::size_t>(cerca)],
                                              libre_[static_cast<std::size_t>(lejos)]) > kMargen;
    if (mejor < 0) mejor = menosMalo;
    carrilObjetivo_ = mejor;

    const float horizontal = quieto ? 0.0f : Mathf::Clamp((XDeCarril(mejor) - x) * 4, -1.0f, 1.0f);
    const float deseada = Mathf::Clamp(mejorVelocidad, lento, rapido);
    const float vertical =
        Mathf::Clamp((deseada * 5 / (rampa * std::max(f, 1e-3f)) - 1.2f * velocidad) / 110, kVerticalMinimo, 1.0f);
    Input::SetAxis("Horizontal", horizontal);
    Input::SetAxis("Vertical", vertical);
}

}  // namespace game
