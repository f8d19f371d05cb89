#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "app/HeadAim.h"
#include "enemies/ControladorDisparoDron.h"
#include "enemies/ControladorDron.h"
#include "enemies/ControladorGusano.h"
#include "enemies/ControladorLaser.h"
#include "enemies/ControladorMina.h"
#include "enemies/ControladorMortero.h"
#include "enemies/ControladorTorreta.h"
#include "enemies/DisparadorTargets.h"
#include "flow/ControladorSinDisco.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ControladorObstaculos2.h"
#include "mechanisms/ControladorObstaculos27Fixed.h"
#include "mechanisms/ControladorObstaculos30.h"
#include "mechanisms/ControladorObstaculos8.h"
#include "mechanisms/RotacionEnCadena.h"
#include "mechanisms/abrirPuertaSiMeAcerco.h"
#include "mechanisms/interruptorDisparableParaPuerta.h"
#include "mechanisms/lanzarCubosTrampa.h"
#include "mechanisms/pulsadorAbreLaPuerta.h"
#include "menu/BotonMenu.h"
#include "menu/ControladorMenu.h"
#include "platform/anim/Animator.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "track/ManagerTramos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"
#include "weapons/CrossbowShoot.h"

namespace game {

using platform::Input;
using platform::Mathf;
using platform::Vector3;

namespace {

// Heights of the two casts above the rig's origin: with kRadio they cover the player's volume, 0.4 to 1.9.
constexpr float kAlturas[] = {0.9f, 1.45f};

// The turret animator's "risen" flag.
constexpr int kActivado = platform::AnimatorController::StringToHash("activado");

float XDeCarril(int i) { return static_cast<float>(i - Autopilot::kCarriles / 2); }

// Every component of a kind in the scene, found once: modules are built before the first run and never added to.
template <class T>
void Reunir(platform::World& world, std::vector<platform::Ref<T>>& todos) {
    if (todos.empty())
        for (T* c : world.FindObjectsOfType<T>(true)) todos.emplace_back(c);
}

int MascaraDeObstaculos() {
    int mask = platform::kDefaultRaycastLayers;
    const int player = platform::Layers::NameToLayer("Player");
    if (player >= 0) mask &= ~(1 << player);
    return mask;
}

}  // namespace

void Autopilot::OnInput(platform::World& world) {
    if (returnPulsado_) {
        Input::SetKey(platform::Key::Return, false);
        returnPulsado_ = false;
        return;
    }
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    if (fase_ != Fase::esperando || player->estadoActual != PlayerVR::enMenu)
        Disparar(fase_ == Fase::jugando && player->estadoActual == PlayerVR::jugando);
    switch (fase_) {
        case Fase::esperando:
            if (player->estadoActual == PlayerVR::jugando) {
                fase_ = Fase::jugando;
                Reunir(world, dianas_);
                Reunir(world, gusanos_);
                Reunir(world, laseres_);
                if (grupos_.empty()) ReunirPiezas(world);
                Reunir(world, pulsadores_);
                Reunir(world, trampas_);
                Reunir(world, interruptores_);
                Conducir();
            } else if (player->estadoActual == PlayerVR::enMenu) {
                Empezar();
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

bool Autopilot::Ocupado(float x, float y, float z) const {
    static const int mask = MascaraDeObstaculos();
    // A little narrower than the casts, so that a lane grazing an edge reads the same from both.
    for (float altura : kAlturas)
        if (platform::Physics::CheckSphere(Vector3(x, y + altura, z), kRadio - 0.05f, mask,
                                           platform::QueryTriggerInteraction::Ignore))
            return true;
    return false;
}

float Autopilot::Libre(float x, float y, float z, float vista) {
    static const int mask = MascaraDeObstaculos();
    constexpr auto solidos = platform::QueryTriggerInteraction::Ignore;
    // A cast that starts inside a long obstacle would not see it.
    if (Ocupado(x, y, z)) return 0;
    float libre = vista;
    for (float altura : kAlturas) {
        if (libre <= 0) break;
        // Each cast only needs to look as far as the nearest hit so far; a door that opens as the player comes
        // near is looked through.
        float desde = 0;
        platform::RaycastHit hit;
        while (desde < libre) {
            ++lanzamientos_;
            if (!platform::Physics::SphereCast(Vector3(x, y + altura, z + desde), kRadio, Vector3(0, 0, 1), hit,
                                               libre - desde, mask, solidos))
                break;
            if (!SeAbreAlLlegar(*hit.collider)) {
                libre = std::min(libre, desde + hit.distance);
                break;
            }
            desde += hit.distance + kFondoHoja;
        }
    }
    return libre;
}

bool Autopilot::SeAbreAlLlegar(const platform::Collider& c) {
    // The leaves of a proximity door that waits for no targets; its volume opens it well before the player is there.
    const platform::GameObject& hoja = c.gameObject();
    if (hoja.name != "puertaDerecha" && hoja.name != "puertaIzquierda") {
        const platform::Transform* padre = hoja.transform().parent();
        if (!padre || (padre->gameObject().name != "puertaDerecha" && padre->gameObject().name != "puertaIzquierda"))
            return false;
    }
    for (const platform::Transform* t = hoja.transform().parent(); t; t = t->parent()) {
        if (const auto* puerta = t->gameObject().GetComponentInChildren<abrirPuertaSiMeAcerco>(true))
            return puerta->dianasQueTengoQueRomperParaQueSeAbra.empty();
        if (t->gameObject().GetComponent<Obstaculo>()) break;
    }
    return false;
}

void Autopilot::Mirar(int carril, const Vector3& pos) {
    const auto i = static_cast<std::size_t>(carril);
    if (visto_[i]) return;
    // Far enough that a kept cast still reads the whole view.
    hasta_[i] = pos.z + Libre(XDeCarril(carril), pos.y, pos.z, kVista + kTramoGuardado);
    desde_[i] = pos.z;
    altura_[i] = pos.y;
    edad_[i] = 0;
    visto_[i] = true;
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
    // The rig's forward speed over the last frames, units per second, smoothed so plans do not flicker with it.
    avance_ = memoria_ && pos.z >= zAnterior_ ? Mathf::Lerp(avance_, (pos.z - zAnterior_) / udt, kSuavizadoAvance)
                                              : rapido;

    // Kept casts hold for the track, not for a rig that jumped (a new run, a respawn).
    visto_.fill(false);
    if (!memoria_ || pos.z < zAnterior_ - 1e-3f || pos.z > zAnterior_ + kTramoGuardado) {
        memoria_ = true;
        for (int i = 0; i < kCarriles; ++i) Mirar(i, pos);
        // Spread the lanes' turns over the frames.
        for (int i = 0; i < kCarriles; ++i) edad_[static_cast<std::size_t>(i)] = i % kRefresco;
    } else {
        // A lane whose obstacle the player has come alongside opens up where that obstacle ends, which no earlier
        // cast can tell.
        for (int i = 0; i < kCarriles; ++i) {
            const auto c = static_cast<std::size_t>(i);
            if (++edad_[c] >= kRefresco || pos.z - desde_[c] >= kTramoGuardado || hasta_[c] - pos.z <= kMargen ||
                std::fabs(pos.y - altura_[c]) > 0.05f)
                Mirar(i, pos);
        }
    }
    zAnterior_ = pos.z;

    const float x = pos.x;
    const int redondo = std::clamp(static_cast<int>(std::lround(x)) + kCarriles / 2, 0, kCarriles - 1);
    const bool centrado = std::fabs(x - XDeCarril(redondo)) <= kRadio - 0.3f;
    const int cerca =
        centrado ? redondo : std::clamp(static_cast<int>(std::floor(x)) + kCarriles / 2, 0, kCarriles - 1);
    const int lejos = centrado ? redondo : std::clamp(static_cast<int>(std::ceil(x)) + kCarriles / 2, 0, kCarriles - 1);
    // Every lane from the player's to the target's is cast at this frame; true when they already were.
    auto mirarCamino = [&](int j) {
        bool yaVisto = true;
        for (int c = std::min(cerca, j); c <= std::max(lejos, j); ++c) {
            yaVisto = yaVisto && visto_[static_cast<std::size_t>(c)];
            Mirar(c, pos);
        }
        return yaVisto;
    };

    // The fastest safe speed for moving to lane j; below `lento` when even the slowest is not safe. A lane's cast
    // covers the player within kRadio - 0.3 of it, so between two lanes both are needed; every lane passed must
    // stay free until the player is a lane beyond it.
    auto velocidadSegura = [&](int j) {
        float v = rapido;
        for (int c = std::min(cerca, j); c <= std::max(lejos, j); ++c) {
            const float salida = std::min(std::fabs(XDeCarril(c) - x) + 1, std::fabs(XDeCarril(j) - x)) / lateral;
            v = std::min(v, (libre_[static_cast<std::size_t>(c)] - kMargen) / (salida + kReaccion));
        }
        return v;
    };
    // When nothing is safe: the room left, at the slowest speed, on the way to lane j before the player is past
    // each lane it crosses (negative: it touches), with a way out beyond the lane counting for a little.
    // A lane with something solid beside the player right now (a turret or a pillar it is passing) cannot be
    // crossed at any speed; tested only when the fallback needs it, once per lane and frame.
    std::array<std::int8_t, kCarriles> ocupado{};
    ocupado.fill(-1);
    auto ocupadoAlLado = [&](int c) {
        auto& o = ocupado[static_cast<std::size_t>(c)];
        if (o < 0) o = Ocupado(XDeCarril(c), pos.y, pos.z) ? 1 : 0;
        return o == 1;
    };
    auto salidaMenosMala = [&](int j) {
        float margen = std::numeric_limits<float>::infinity();
        for (int c = std::min(cerca, j); c <= std::max(lejos, j); ++c) {
            if ((c < cerca || c > lejos) && ocupadoAlLado(c)) return -std::numeric_limits<float>::infinity();
            const float salida = std::min(std::fabs(XDeCarril(c) - x) + 1, std::fabs(XDeCarril(j) - x)) / lateral;
            margen = std::min(margen, libre_[static_cast<std::size_t>(c)] - lento * (salida + kReaccion));
        }
        return margen + kPesoSalida * libre_[static_cast<std::size_t>(j)];
    };

    EsquivarDisparos(pos, lento, rapido);
    VigilarPulsadores(pos);
    // Whatever the plan, slow enough to get over a door pad by the time it is reached: past it, its door stays shut.
    const float limitePulsador =
        carrilPulsador_ < 0
            ? std::numeric_limits<float>::infinity()
            : (zPulsador_ + 0.9f - pos.z) / (std::fabs(XDeCarril(carrilPulsador_) - x) / lateral + kReaccion);
    // The lanes that the threats in flight will cross count as closed where they cross: all of them (2), only the
    // shots flying straight at the player (1), or none (0).
    auto elegir = [&](int amenazas) {
        for (int i = 0; i < kCarriles; ++i) {
            const auto c = static_cast<std::size_t>(i);
            const float tope = amenazas == 2 ? tope_[c] : amenazas == 1 ? topeDirectos_[c] : hasta_[c];
            const float hasta = std::min(hasta_[c], tope);
            libre_[c] = std::clamp(hasta - pos.z, 0.0f, kVista);
        }
        Plan plan;
        int menosMalo = redondo;
        float mejorValor = -1e9f, velocidadMenosMala = -1e9f;
        plan.velocidad = lento;
        for (int j = 0; j < kCarriles; ++j) {
            float v = velocidadSegura(j);
            const float salida = salidaMenosMala(j) + (j == carrilObjetivo_ ? 0.05f : 0.0f);  // no dithering
            if (salida > velocidadMenosMala + 1e-3f) {
                velocidadMenosMala = salida;
                menosMalo = j;
            }
            if (v < lento) continue;
            v = LimitarPorPiezas(j, x, lateral, v, lento, pos.z);
            if (v < lento) continue;
            v = std::max(lento, std::min(v, limitePulsador));
            float valor = libre_[static_cast<std::size_t>(j)] - kCosteLateral * std::fabs(XDeCarril(j) - x);
            if (j == carrilObjetivo_) valor += 1;  // hold a plan unless another is clearly better
            if (j == carrilPulsador_) valor += kPreferenciaPulsador;
            if (valor > mejorValor) {
                mejorValor = valor;
                plan.carril = j;
                plan.seguro = true;
                plan.velocidad = v;
            }
        }
        // Nothing is safe at any speed: crawl on where the player stands if that is still open, else along the
        // plan that leaves the most room.
        plan.quieto = plan.carril < 0 && std::min(libre_[static_cast<std::size_t>(cerca)],
                                                  libre_[static_cast<std::size_t>(lejos)]) > kMargen;
        if (plan.carril < 0) plan.carril = menosMalo;
        return plan;
    };

    // The way to the last target is seen afresh; a new target is taken only once its own way is.
    mirarCamino(carrilObjetivo_ >= 0 ? carrilObjetivo_ : redondo);
    // A way around every threat, else around the straight shots (lobbed shells and spat pieces fall where the
    // player may not be), else one past the obstacles alone: a shot may miss, a wall does not.
    auto elegirConDisparos = [&] {
        for (int amenazas : {2, 1}) {
            Plan p = elegir(amenazas);
            if (p.seguro) return p;
        }
        return elegir(0);
    };
    Plan plan = elegirConDisparos();
    while (!mirarCamino(plan.carril)) plan = elegirConDisparos();
    carrilObjetivo_ = plan.carril;

    const float horizontal = plan.quieto ? 0.0f : Mathf::Clamp((XDeCarril(plan.carril) - x) * 4, -1.0f, 1.0f);
    const float deseada = Mathf::Clamp(plan.velocidad, lento, rapido);
    const float vertical =
        Mathf::Clamp((deseada * 5 / (rampa * std::max(f, 1e-3f)) - 1.2f * velocidad) / 110, kVerticalMinimo, 1.0f);
    Input::SetAxis("Horizontal", horizontal);
    Input::SetAxis("Vertical", vertical);
}

void Autopilot::VigilarDisparos(const platform::GameObject* plantilla, const Vector3& pos, float lento,
                                float rapido) {
    if (!plantilla) return;
    platform::PrefabPool::Current().ForEachInUse(*plantilla, [&](platform::GameObject& go) {
        const auto* disparo = go.GetComponent<ControladorDisparoDron>();
        if (!disparo || disparo->explotado() || !go.activeInHierarchy()) return;
        const platform::Rigidbody* body = disparo->m_rigidbody;
        if (body && !body->isKinematic)
            VigilarVuelo(go.transform().position(), body->velocity(), body->useGravity, pos, lento, rapido);
        else
            VigilarVuelo(go.transform().position(), go.transform().forward() * disparo->velocidadDisparo, false, pos,
                         lento, rapido);
    });
}

void Autopilot::Cerrar(float x, float ancho, float z) {
    for (int i = 0; i < kCarriles; ++i)
        if (std::fabs(XDeCarril(i) - x) < ancho) {
            float& tope = tope_[static_cast<std::size_t>(i)];
            tope = std::min(tope, z);
        }
}

void Autopilot::VigilarVuelo(const Vector3& p, const Vector3& v, bool caida, const Vector3& pos, float lento,
                             float rapido) {
    const Vector3 g = caida ? platform::Physics::gravity : Vector3(0);
    // Along the flight: wherever the player, at any speed it may run, could be level with the thing while it is in
    // a lane at body height, that lane is closed from a little before it.
    for (int k = 0; k <= kPasosDeVuelo; ++k) {
        const float t = kHorizonteDisparos * static_cast<float>(k) / kPasosDeVuelo;
        const Vector3 s = p + v * t + 0.5f * g * t * t;
        if (s.z < pos.z - 1) break;
        if (s.y < pos.y + 0.2f || s.y > pos.y + 2.1f) continue;  // over or under the player's volume
        // Where the player may be by then: its present speed, give or take what it can gain or lose.
        const float cambio = 0.5f * kCambioDeVelocidad * t * t + kMargenDisparo;
        const float cerca = pos.z + std::max(lento, avance_) * t, lejos = pos.z + std::min(rapido, avance_) * t;
        if (s.z < cerca - cambio || s.z > lejos + cambio) continue;
        Cerrar(s.x, kAnchoDisparo + kRadio - 0.3f, s.z - kMargenDisparo);
    }
}

void Autopilot::EsquivarDisparos(const Vector3& pos, float lento, float rapido) {
    tope_.fill(std::numeric_limits<float>::infinity());
    // Moving pieces are as solid as walls: every plan keeps out of where they will be (see LimitarPorPiezas).
    VigilarPiezas(pos, lento, rapido);
    const PlayerVR& player = *PlayerVR::instance;
    const ManagerTramos* ring = player.managerTramos;
    if (!ring) return;
    // Every enemy of a kind shares its kind's shot template, made with the ring: found once.
    if (!plantillasBuscadas_) {
        plantillasBuscadas_ = true;
        auto plantilla = [](platform::Ref<platform::GameObject>& cual, const auto* enemigo) {
            if (!cual && enemigo && enemigo->disparoPrefab) cual = enemigo->disparoPrefab;
        };
        for (const auto& tramo : ring->tramos) {
            if (!tramo) continue;
            for (const auto& d : tramo->drones) plantilla(plantillas_[0], d.get());
            for (const auto& go : tramo->torretas)
                if (go) plantilla(plantillas_[1], go->GetComponentInChildren<ControladorTorreta>(true));
            for (const auto& go : tramo->minas)
                if (go) plantilla(plantillas_[2], go->GetComponentInChildren<ControladorMina>(true));
            for (const auto& go : tramo->morteros)
                if (go) plantilla(plantillas_[3], go->GetComponentInChildren<ControladorMortero>(true));
        }
    }
    const platform::GameObject* dron = plantillas_[0].get();
    const platform::GameObject* torreta = plantillas_[1].get();
    const platform::GameObject* mina = plantillas_[2].get();
    const platform::GameObject* proyectil = plantillas_[3].get();
    VigilarDisparos(dron, pos, lento, rapido);
    VigilarDisparos(torreta, pos, lento, rapido);
    VigilarDisparos(mina, pos, lento, rapido);
    topeDirectos_ = tope_;
    VigilarDisparos(proyectil, pos, lento, rapido);
    // A laser's beam is on its way to where its band sends it: the lanes between are closed in front of it.
    for (const auto& ref : laseres_) {
        const ControladorLaser* laser = ref.get();
        const platform::Transform* rayo = laser ? laser->tLaser.get() : nullptr;
        if (!rayo || !rayo->gameObject().activeInHierarchy()) continue;
        const platform::Transform& t = laser->transform();
        const float zRayo = rayo->position().z;
        if (zRayo < pos.z - 1 || zRayo > pos.z + kVista) continue;
        const float nivel = laser->levelAEvaluar ? laser->levelAEvaluar->level() : 0.0f;
        const float destino = Mathf::Lerp(laser->xInicial(), laser->xFinal(),
                                          ControladorLaser::kGanancia * laser->curvaAnimacion.Evaluate(nivel));
        const Vector3 local = rayo->localPosition();
        const float a = t.TransformPoint({local.x, local.y, local.z}).x;
        const float b = t.TransformPoint({destino, local.y, local.z}).x;
        for (int i = 0; i < kCarriles; ++i) {
            const float xi = XDeCarril(i);
            if (xi < std::min(a, b) - kAnchoLaser || xi > std::max(a, b) + kAnchoLaser) continue;
            float& tope = tope_[static_cast<std::size_t>(i)];
            tope = std::min(tope, zRayo - kMargenDisparo);
        }
    }
    // A worm's spat pieces fly loose from it until it takes them back.
    for (const auto& ref : gusanos_) {
        const ControladorGusano* gusano = ref.get();
        if (!gusano || !gusano->gameObject().activeInHierarchy()) continue;
        for (const auto& pieza : gusano->disparos) {
            const platform::Transform* t = pieza.get();
            if (!t || t->parent() == gusano->disparosPadre.get()) continue;
            const auto* body = t->gameObject().GetComponent<platform::Rigidbody>();
            if (body && !body->isKinematic && t->gameObject().activeInHierarchy())
                VigilarVuelo(t->position(), body->velocity(), body->useGravity, pos, lento, rapido);
        }
    }
}

void Autopilot::VigilarPulsadores(const Vector3& pos) {
    // The nearest pad ahead whose door is still shut draws the plan to its lane.
    carrilPulsador_ = -1;
    float cercano = kVista;
    for (const auto& ref : pulsadores_) {
        const pulsadorAbreLaPuerta* pulsador = ref.get();
        if (!pulsador || pulsador->objetivoConsiguido || !pulsador->gameObject().activeInHierarchy()) continue;
        const Vector3 p = pulsador->transform().position();
        if (p.z < pos.z - 0.5f || p.z - pos.z > cercano) continue;
        cercano = p.z - pos.z;
        zPulsador_ = p.z;
        carrilPulsador_ = std::clamp(static_cast<int>(std::lround(p.x)) + kCarriles / 2, 0, kCarriles - 1);
    }
    // A trap pad drops cubes in front of whoever steps on it: its lanes close at its near edge.
    for (const auto& ref : trampas_) {
        const lanzarCubosTrampa* trampa = ref.get();
        if (!trampa || !trampa->gameObject().activeInHierarchy()) continue;
        const Vector3 p = trampa->transform().position();
        if (p.z < pos.z - kLadoTrampa || p.z > pos.z + kVista) continue;
        Cerrar(p.x, kLadoTrampa + kRadio - 0.3f, p.z - kLadoTrampa);
    }
}

void Autopilot::ReunirPiezas(platform::World& world) {
    auto grupo = [this](platform::GameObject& raiz, Modelo modelo) {
        Grupo g{platform::Ref<platform::GameObject>(&raiz), piezas_.size(), piezas_.size(), modelo};
        for (platform::Collider* c : raiz.GetComponentsInChildren<platform::Collider>(true))
            if (!c->isTrigger) piezas_.push_back({platform::Ref<platform::Collider>(c)});
        g.hasta = piezas_.size();
        if (g.hasta > g.desde) grupos_.push_back(g);
    };
    auto todos = [&](auto tipo, Modelo modelo) {
        using T = typename decltype(tipo)::type;
        for (T* c : world.FindObjectsOfType<T>(true)) grupo(c->gameObject(), modelo);
    };
    todos(std::type_identity<ControladorObstaculos2>{}, Modelo::deslizante);
    todos(std::type_identity<ControladorObstaculos27Fixed>{}, Modelo::vaiven);
    todos(std::type_identity<ControladorObstaculos30>{}, Modelo::lineal);
    for (ControladorObstaculos8* c : world.FindObjectsOfType<ControladorObstaculos8>(true))
        for (const auto& aspa : c->TAspas)
            if (aspa) grupo(aspa->gameObject(), Modelo::aspa);
    for (RotacionEnCadena* c : world.FindObjectsOfType<RotacionEnCadena>(true))
        for (const auto& parte : c->partes)
            if (parte) grupo(parte->gameObject(), Modelo::giro);
    for (lanzarCubosTrampa* trampa : world.FindObjectsOfType<lanzarCubosTrampa>(true))
        for (auto* cubo : {trampa->cubo1.get(), trampa->cubo2.get()})
            if (cubo) grupo(*cubo, Modelo::lineal);
    // A hammer swings on its own animator.
    for (platform::Animator* a : world.FindObjectsOfType<platform::Animator>(true))
        if (a->gameObject().name.starts_with("Martillo")) grupo(a->gameObject(), Modelo::pendulo);
}

void Autopilot::VigilarPiezas(const Vector3& pos, float lento, float rapido) {
    const float dt = platform::Time::deltaTime();
    muestras_ = 0;
    for (Grupo& g : grupos_) {
        const platform::GameObject* raiz = g.raiz.get();
        const bool cerca = raiz && raiz->activeInHierarchy() && raiz->transform().position().z > pos.z - 15 &&
                           raiz->transform().position().z < pos.z + kVista + 15;
        if (!cerca) {
            g.visto = false;
            for (std::size_t i = g.desde; i < g.hasta; ++i) piezas_[i].vista = false;
            continue;
        }
        const platform::Transform& r = raiz->transform();
        // The group's own motion this frame: the swing's angular speed (degrees a second) and its period, or the
        // sway's phase speed (radians a second).
        float ahora = 0, velocidad = 0, omega = 0;
        if (g.modelo == Modelo::pendulo) {
            ahora = r.localEulerAngles().z;
            if (ahora > 180) ahora -= 360;
            const auto* animator = raiz->GetComponent<platform::Animator>();
            const float periodo = animator ? animator->GetCurrentAnimatorStateInfo().length : 0;
            omega = periodo > 0 ? 2 * Mathf::PI / periodo : 0;
        } else if (g.modelo == Modelo::vaiven) {
            const auto* c = raiz->GetComponent<ControladorObstaculos27Fixed>();
            ahora = c ? c->t : 0;
        }
        if (g.visto && dt > 0) velocidad = (ahora - g.antes) / dt;
        if (g.modelo == Modelo::vaiven) omega = velocidad;
        g.antes = ahora;
        const bool conMovimiento = g.visto;
        g.visto = true;
        const auto* cubos = g.modelo == Modelo::deslizante ? raiz->GetComponent<ControladorObstaculos2>() : nullptr;
        const float c =
            cubos && cubos->levelAEvaluar ? cubos->curvaAnimacion.Evaluate(cubos->levelAEvaluar->level()) : 0;

        for (std::size_t i = g.desde; i < g.hasta; ++i) {
            Pieza& p = piezas_[i];
            const platform::Collider* col = p.collider.get();
            if (!col || !col->enabled() || !col->gameObject().activeInHierarchy()) {
                p.vista = false;
                continue;
            }
            const auto b = col->bounds();
            const Vector3 v = p.vista && dt > 0 ? (b.center - p.antes) / dt : Vector3(0);
            const bool conVelocidad = p.vista;
            p.antes = b.center;
            p.vista = true;
            if (b.max().z < pos.z - 1 || b.min().z > pos.z + kVista) continue;
            float angulo = 0, omegaBarra = 0, largo = 0, ancho = 0, fondo = 0;
            Vector3 eje(0);
            if (g.modelo == Modelo::giro || g.modelo == Modelo::aspa) {
                // The bar's long axis and its turn since the last frame, half turns being the same bar.
                const auto w = col->worldShape();
                const bool alto = w.halfExtents.y > w.halfExtents.x;
                eje = w.rotation * (alto ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
                largo = alto ? w.halfExtents.y : w.halfExtents.x;
                ancho = alto ? w.halfExtents.x : w.halfExtents.y;
                fondo = w.halfExtents.z;
                angulo = std::atan2(eje.y, eje.x);
                float d = angulo - p.angulo;
                while (d > Mathf::PI / 2) d -= Mathf::PI;
                while (d < -Mathf::PI / 2) d += Mathf::PI;
                omegaBarra = conVelocidad && dt > 0 ? d / dt : 0;
                p.angulo = angulo;
            }
            if (!conVelocidad) continue;
            // A piece still enough is left to the casts.
            if (glm::length(v) < 0.05f && std::fabs(velocidad) < 0.5f && std::fabs(omegaBarra) < 0.05f &&
                g.modelo != Modelo::aspa)
                continue;
            // The swing of a pure sine: angle(t + s) = angle cos ws + (speed / w) sin ws, the same for the sway's x.
            const Vector3 centro = r.position();
            // A spinning bar as points along it, each as wide as the gap to the next, turning at its last rate, or
            // for a fan blade at the full rate either way.
            const float paso = largo / kPuntosBarra;
            const Vector3 ePunto(ancho + paso, ancho + paso, fondo);
            const float rapidez = std::fabs(ControladorObstaculos8::velocidadBaja) * Mathf::Deg2Rad;
            const bool aspa = g.modelo == Modelo::aspa;
            const float giros[2] = {aspa ? rapidez : omegaBarra, -rapidez};
            for (int k = 1; k <= kPasosPiezas; ++k) {
                const float t = kHorizontePiezas * static_cast<float>(k) / kPasosPiezas;
                Vector3 s = b.center + v * t;
                if (g.modelo == Modelo::pendulo && conMovimiento && omega > 0) {
                    const float angulo = ahora * std::cos(omega * t) + velocidad / omega * std::sin(omega * t);
                    const float giro = (angulo - ahora) * Mathf::Deg2Rad;
                    const Vector3 d = b.center - centro;
                    s = centro + Vector3(d.x * std::cos(giro) - d.y * std::sin(giro),
                                         d.x * std::sin(giro) + d.y * std::cos(giro), d.z);
                } else if (g.modelo == Modelo::vaiven && conMovimiento && omega > 1e-3f) {
                    const float x = b.center.x - centro.x;
                    s = Vector3(centro.x + x * std::cos(omega * t) + v.x / omega * std::sin(omega * t), b.center.y,
                                b.center.z);
                } else if (g.modelo == Modelo::giro || aspa) {
                    for (int sentido = 0; sentido < (aspa ? 2 : 1); ++sentido) {
                        const float a = angulo + giros[sentido] * t;
                        const Vector3 d(std::cos(a), std::sin(a), 0);
                        for (int q = -kPuntosBarra; q <= kPuntosBarra; ++q)
                            CerrarEn(s + d * (paso * static_cast<float>(q)), ePunto, t, pos, lento, rapido);
                    }
                    continue;
                } else if (cubos) {
                    // Each cube eases towards its side of the music's target: 2 (cube 3: 5) per second.
                    const platform::Transform& cubo = col->transform();
                    const bool tres = cubos->cubo3.get() == &cubo;
                    using C = ControladorObstaculos2;
                    const float hacia = cubos->cubo2.get() == &cubo
                                            ? Mathf::Lerp(C::xIzquierda, C::xDerecha, 15 * c)
                                            : Mathf::Lerp(C::xDerecha, C::xIzquierda, (tres ? 20 : 15) * c);
                    const float objetivo = cubo.parent() ? cubo.parent()->TransformPoint({hacia, 0, 0}).x : hacia;
                    s = Vector3(objetivo + (b.center.x - objetivo) * std::exp(-(tres ? 5.0f : 2.0f) * t), b.center.y,
                                b.center.z);
                }
                CerrarEn(s, b.extents, t, pos, lento, rapido);
            }
        }
    }
}

void Autopilot::CerrarEn(const Vector3& s, const Vector3& e, float t, const Vector3& pos, float lento, float rapido) {
    if (s.y - e.y > pos.y + 2.1f || s.y + e.y < pos.y + 0.2f) return;  // over or under the player's volume
    // Only where the player could be by then, at the slowest or the fastest.
    const float z0 = s.z - e.z - kMargenPieza, z1 = s.z + e.z + kMargenPieza;
    if (z1 < pos.z + lento * t || z0 > pos.z + rapido * t + 0.5f * kCambioDeVelocidad * t * t) return;
    const int c0 = std::max(0, static_cast<int>(std::ceil(s.x - e.x - kAnchoPieza)) + kCarriles / 2);
    const int c1 = std::min(kCarriles - 1, static_cast<int>(std::floor(s.x + e.x + kAnchoPieza)) + kCarriles / 2);
    if (c0 > c1 || muestras_ >= kMuestras) return;
    enCamino_[static_cast<std::size_t>(muestras_++)] = {t, z0, z1, c0, c1};
}

float Autopilot::LimitarPorPiezas(int j, float x, float lateral, float v, float lento, float z) const {
    // The fastest of a few speeds at or below `v` at which the player, running on at it over to lane j, is never
    // where a moving piece will be at the same moment; below `lento` when none is. A lane on the way counts only
    // while the player is in it: from one lane before it to one lane past it, and the last one from then on.
    auto enCarril = [&](int c, float t) {
        const float d = std::fabs(XDeCarril(c) - x) / lateral;
        if (t < d - 1 / lateral) return false;
        const bool masAlla = (XDeCarril(j) - x) * (XDeCarril(c) - XDeCarril(j)) > 0;
        if (masAlla) return false;
        return c == j || t <= d + 1 / lateral;
    };
    const int carril = std::clamp(static_cast<int>(std::lround(x)) + kCarriles / 2, 0, kCarriles - 1);
    const int desde = std::min(carril, j), hasta = std::max(carril, j);
    for (float f : {1.0f, 0.8f, 0.6f, 0.45f, 0.3f, 0.2f, 0.0f}) {
        const float u = std::max(lento, v * f);
        bool libre = true;
        for (int k = 0; k < muestras_ && libre; ++k) {
            const Muestra& m = enCamino_[static_cast<std::size_t>(k)];
            if (m.c1 < desde || m.c0 > hasta) continue;
            const float zj = z + u * m.t;
            if (zj + 0.3f < m.z0 || zj - 0.3f > m.z1) continue;
            for (int c = std::max(m.c0, desde); c <= std::min(m.c1, hasta) && libre; ++c)
                if (enCarril(c, m.t)) libre = false;
        }
        if (libre) return u;
        if (u <= lento) break;
    }
    return lento - 1;
}

bool Autopilot::AlCentro(const platform::Component& objetivo, const platform::Transform& boca, int mascara) const {
    const auto* volumen = objetivo.GetComponent<platform::Collider>();
    if (!volumen) return false;
    // The rig may still move this frame before the blaster fires: the ray must hold from where it is and from
    // where it is going.
    const PlayerVR* player = PlayerVR::instance;
    const float udt = platform::Time::unscaledDeltaTime() > 0 ? platform::Time::unscaledDeltaTime() : 1.0f / 72;
    const Vector3 paso = player ? player->velocidadJugador * (udt / 5) : Vector3(0);
    const Vector3 f = boca.forward();
    for (const Vector3& desde : {boca.position(), boca.position() + paso}) {
        platform::RaycastHit hit;
        if (!platform::Physics::Raycast(desde, f, 100, hit, mascara) || hit.collider != volumen) return false;
        // How far the ray passes from the middle, whatever face it meets from the side it looks from.
        const Vector3 a = volumen->bounds().center - desde;
        if (glm::length(a - glm::dot(a, f) * f) >= kCentroInterruptor) return false;
    }
    return true;
}

bool Autopilot::EnLaMira(const platform::Component& objetivo, const Vector3& desde, const Vector3& hacia, float alcance,
                         int mascara) const {
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(desde, hacia, alcance, hit, mascara) || !hit.collider) return false;
    const platform::GameObject& tocado = hit.collider->gameObject();
    if (tocado.GetComponentInParent<Enemigo>() == &objetivo || &tocado == &objetivo.gameObject()) return true;
    // A bonus target is hit through its disc, a child of the target's object.
    const platform::Transform* padre = tocado.transform().parent();
    return tocado.CompareTag("targetBonus") && padre && padre->gameObject().GetComponent<DisparadorTargets>() == &objetivo;
}

platform::Component* Autopilot::ElegirObjetivo(const Vector3& cabeza, const Vector3& boca, int mascara, Vector3& punto) {
    const PlayerVR& player = *PlayerVR::instance;
    const ManagerTramos* ring = player.managerTramos;
    if (!ring) return nullptr;
    const float cosCono = std::cos(kConoDeVista * Mathf::Deg2Rad);
    platform::Component* mejor = nullptr;
    float mejorPrioridad = std::numeric_limits<float>::infinity();
    // `ventaja`: units of distance a kind is preferred by.
    auto considerar = [&](platform::Component& e, const platform::Collider* volumen, float ventaja) {
        if (!e.gameObject().activeInHierarchy() || !volumen || !volumen->enabled()) return;
        const Vector3 centro = volumen->bounds().center;
        const Vector3 d = centro - cabeza;
        const float distancia = glm::length(d);
        if (d.z < 2 || distancia > kAlcanceDisparo || d.z / std::max(distancia, 1e-3f) < cosCono) return;
        if (distancia - ventaja >= mejorPrioridad) return;
        const Vector3 haciaBoca = centro - boca;
        const float alcance = glm::length(haciaBoca);
        if (alcance < 1e-3f || !EnLaMira(e, boca, haciaBoca / alcance, alcance + 1, mascara)) return;
        mejor = &e;
        mejorPrioridad = distancia - ventaja;
        punto = centro;
    };
    auto enemigo = [&](Enemigo* e, float ventaja) {
        if (e && !e->muerto) considerar(*e, e->GetComponent<platform::Collider>(), ventaja);
    };
    for (const auto& tramo : ring->tramos) {
        if (!tramo) continue;
        for (const auto& d : tramo->drones) enemigo(d.get(), 0);
        for (const auto& go : tramo->torretas) {
            if (!go || !go->activeInHierarchy()) continue;
            // A turret is watched from the start of its rise, so the aim is on it when its shield drops.
            ControladorTorreta* t = go->GetComponentInChildren<ControladorTorreta>();
            if (!t || !t->m_Animator || !t->m_Animator->GetBool(kActivado)) continue;
            // Turrets sweep bursts across the track: the one rising or risen goes first.
            enemigo(t, kPreferenciaTorretas);
        }
        for (const auto& go : tramo->morteros)
            if (go && go->activeInHierarchy()) enemigo(go->GetComponentInChildren<ControladorMortero>(), kPreferenciaMorteros);
        for (const auto& go : tramo->minas) {
            if (!go || !go->activeInHierarchy()) continue;
            // An idle mine's shield takes ten hits; a chasing one falls to one and blows up if it arrives.
            ControladorMina* mina = go->GetComponentInChildren<ControladorMina>();
            if (mina && mina->conObjetivo()) enemigo(mina, kPreferenciaMinas);
        }
    }
    // A red switch first: its door is shut until it turns green.
    for (const auto& ref : interruptores_) {
        interruptorDisparableParaPuerta* interruptor = ref.get();
        if (!interruptor || interruptor->verde) continue;
        if (std::find(disparados_.begin(), disparados_.end(), ref) != disparados_.end()) continue;
        considerar(*interruptor, interruptor->GetComponent<platform::Collider>(), kPreferenciaInterruptores);
    }
    // Points, once nothing that fights back is in the sights.
    if (!mejor)
        for (const auto& ref : dianas_)
            if (DisparadorTargets* diana = ref.get(); diana && !diana->estoyMuerto && diana->target())
                considerar(*diana, diana->target()->gameObject().GetComponent<platform::Collider>(), 0);
    return mejor;
}

void Autopilot::Empezar() {
    PlayerVR& player = *PlayerVR::instance;
    if (!botonIniciar_)
        for (BotonMenu* b : player.world().FindObjectsOfType<BotonMenu>(true))
            if (b->gameObject().name == "BotonIniciar") botonIniciar_ = b;
    CrossbowShoot* arma = player.arma;
    platform::Transform* cabeza = player.cabeza;
    BotonMenu* boton = botonIniciar_.get();
    // A scene without a shootable start button starts on Return.
    if (!boton) {
        Input::SetKey(platform::Key::Return, true);
        returnPulsado_ = true;
        return;
    }
    // The blaster is handed over at the rig's first frames; the menu shows after the opening fade has begun.
    if (!arma || !cabeza || !arma->posicionDisparo || !arma->isActiveAndEnabled() ||
        !boton->gameObject().activeInHierarchy())
        return SoltarGatillo();
    // The run waits for its track: the start was heard, nothing more to shoot.
    if (ControladorMenu::instance && ControladorMenu::instance->esperandoPista) return SoltarGatillo();
    const platform::Collider* volumen = boton->GetComponent<platform::Collider>();
    const Vector3 punto = volumen ? volumen->bounds().center : boton->transform().position();
    cabeza->setLocalRotation(HeadAim::LocalRotationToAim(*cabeza, *arma->posicionDisparo, punto));
    cabezaGirada_ = true;
    platform::Transform& boca = *arma->posicionDisparo;
    platform::RaycastHit hit;
    const bool enLaMira = platform::Physics::Raycast(boca.position(), boca.forward(), 100, hit, arma->layersIgnorados) &&
                          hit.collider && &hit.collider->gameObject() == &boton->gameObject();
    if (enLaMira && !disparando_) Input::SetKey(platform::Key::LeftControl, true);
    if (!enLaMira) return SoltarGatillo();
    disparando_ = true;
}

void Autopilot::SoltarGatillo() {
    if (disparando_) Input::SetKey(platform::Key::LeftControl, false);
    disparando_ = false;
}

void Autopilot::Disparar(bool jugando) {
    PlayerVR& player = *PlayerVR::instance;
    CrossbowShoot* arma = player.arma;
    platform::Transform* cabeza = player.cabeza;
    if (!jugando || !arma || !cabeza || !arma->posicionDisparo || !arma->isActiveAndEnabled()) {
        SoltarGatillo();
        objetivo_.reset();
        // Straight ahead again for the menu, whose recentring turns the rig by the head's yaw.
        if (cabezaGirada_ && cabeza) cabeza->setLocalRotation(platform::Quaternions::Identity());
        cabezaGirada_ = false;
        return;
    }
    const float udt = platform::Time::unscaledDeltaTime() > 0 ? platform::Time::unscaledDeltaTime() : 1.0f / 72;
    platform::Transform& boca = *arma->posicionDisparo;
    const int mascara = arma->layersIgnorados;
    Vector3 punto{0};
    platform::Component* elegido = ElegirObjetivo(cabeza->position(), boca.position(), mascara, punto);
    objetivo_ = elegido;

    // Straight ahead when there is nothing to shoot.
    const platform::Quaternion local =
        elegido ? HeadAim::LocalRotationToAim(*cabeza, boca, punto) : platform::Quaternions::Identity();
    const platform::Quaternion antes = cabeza->localRotation();
    // A switch, once nearly in the sights, is held exactly: an easing aim trails it as the rig runs on.
    const bool fijar = dynamic_cast<interruptorDisparableParaPuerta*>(elegido) &&
                       platform::Quaternions::Angle(antes, local) < kFijarInterruptor;
    cabeza->setLocalRotation(fijar ? local
                                   : platform::Quaternions::Slerp(antes, local, Mathf::Clamp01(kGiroCabeza * udt)));
    // How far the head still turns: a switch is shot only once the aim has settled on it, as its neighbours are
    // a hand's width away and one stray bullet turns a green one red.
    const float giro = platform::Quaternions::Angle(antes, cabeza->localRotation());
    cabezaGirada_ = true;

    for (std::size_t i = 0; i < disparados_.size(); ++i)
        if (disparados_[i] && (esperaDisparados_[i] -= udt) <= 0) disparados_[i].reset();
    if (esperaRecalentado_ > 0) esperaRecalentado_ -= udt;
    if (arma->enfriandose && disparando_) esperaRecalentado_ = kEsperaTrasRecalentar;
    // Fire only while the blaster's own ray, from where the muzzle now points, meets the target.
    // A turret still behind its shield is only aimed at: a hit would merely crack the shield.
    const auto* torreta = dynamic_cast<const ControladorTorreta*>(elegido);
    const bool expuesto = !torreta || !torreta->escondido();
    const bool enLaMira = elegido && expuesto && EnLaMira(*elegido, boca.position(), boca.forward(), 100, mascara);
    auto* interruptor = dynamic_cast<interruptorDisparableParaPuerta*>(elegido);
    if (enLaMira && esperaRecalentado_ <= 0 &&
        (!interruptor || (giro < kGiroAsentado && !disparando_ && AlCentro(*interruptor, boca, mascara)))) {
        if (!disparando_) Input::SetKey(platform::Key::LeftControl, true);
        disparando_ = true;
        // One bullet per switch: it is left alone until that one has landed.
        if (interruptor)
            for (std::size_t i = 0; i < disparados_.size(); ++i)
                if (!disparados_[i]) {
                    disparados_[i] = interruptor;
                    esperaDisparados_[i] = kEsperaInterruptor;
                    break;
                }
    } else {
        SoltarGatillo();
    }
}

}  // namespace game
