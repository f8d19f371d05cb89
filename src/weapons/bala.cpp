/*
 * Runs a pooled projectile from launch to burst. OnEnable undoes the last flight's changes and
 * books the return to the pool, and Update moves it forward. Explotar swaps the body for a burst
 * and sets exploto, which stops the movement.
 */
#include "weapons/bala.h"

#include "platform/core/GameObject.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

namespace {
void Activar(const platform::Ref<platform::GameObject>& go, bool activo) {
    if (go) go->SetActive(activo);
}
}  // namespace

void bala::OnEnable() {
    exploto = false;
    Activar(explosion, false);
    Activar(explosionDron, false);
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
    platform::PrefabPool::Current().Despawn(gameObject(), kVida);
}

void bala::Update() {
    if (exploto) return;
    transform().setPosition(transform().position() + transform().forward() * velocidad * platform::Time::deltaTime());
}

void bala::OnTriggerEnter(platform::Collider&) { Explotar(false, transform().position()); }

void bala::Explotar(bool aDron, const platform::Vector3& posicionDron) {
    if (aDron) {
        if (explosionDron) {
            // Moved before it is switched on, so the burst starts at the drone; the other branch
            // ignores posicionDron.
            explosionDron->transform().setPosition(posicionDron);
            explosionDron->SetActive(true);
        }
    } else {
        Activar(explosion, true);
    }
    exploto = true;
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
}

}  // namespace game
