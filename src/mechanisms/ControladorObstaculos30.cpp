/*
 * Keeps a set of rigid bodies drifting and pushes them with the music. Awake records the starting
 * positions and the bodies that ReiniciarTodo and Update use, so it has to run before the first
 * OnEnable.
 */
#include "mechanisms/ControladorObstaculos30.h"

#include <cmath>

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Vector3;

void ControladorObstaculos30::Awake() {
    ticksSinEmpujar = 0;
    posicionesOriginales.clear();
    esferaRb.clear();
    for (const auto& e : esfera) {
        platform::Transform* t = e.get();
        if (t && !sinCambioEscala) {
            const float r = platform::Random::Range(1.0f, 5.0f);
            t->setLocalScale({r, r, r});
        }
        // A missing transform still adds an entry to both lists, so index i means the same body in
        // all three.
        esferaRb.emplace_back(t ? t->gameObject().GetComponent<platform::Rigidbody>() : nullptr);
        posicionesOriginales.push_back(t ? t->localPosition() : Vector3(0));
    }
}

void ControladorObstaculos30::OnEnable() { ReiniciarTodo(); }

void ControladorObstaculos30::ReiniciarTodo() {
    velocidad = kVelocidadInicial;
    for (std::size_t i = 0; i < esfera.size() && i < esferaRb.size(); ++i) {
        platform::Transform* t = esfera[i].get();
        if (!t) continue;
        t->setLocalPosition(posicionesOriginales[i]);
        if (platform::Rigidbody* rb = esferaRb[i].get()) {
            // Old motion is cleared before the impulse, so the body leaves with only the nudge of
            // 0.6 / 10 = 0.06 along its current forward axis.
            rb->setVelocity(Vector3(0));
            rb->setAngularVelocity(Vector3(0));
            rb->AddForce(t->forward() * (velocidad / 10), platform::ForceMode::Impulse);
        }
    }
}

void ControladorObstaculos30::Update() {
    if (++ticksSinEmpujar <= kFramesEntreEmpujes) return;
    ticksSinEmpujar = 0;
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    const float nivel = musica ? musica->nivelDeMusica : 0.0f;
    for (const auto& ref : esferaRb) {
        platform::Rigidbody* rb = ref.get();
        if (!rb) continue;
        // Silence pushes with 4 and a level of 0.5 with 0.5 * 80 + 4 = 44; dividing v by its
        // length below keeps the body's speed out of the force.
        velocidad = nivel * 80 + 4;
        const Vector3 v = rb->velocity();
        const float rapidez = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A body at rest has no direction to be pushed along.
        if (rapidez <= 0) continue;
        rb->AddForce(v / rapidez * velocidad, platform::ForceMode::Force);
    }
}

}  // namespace game
