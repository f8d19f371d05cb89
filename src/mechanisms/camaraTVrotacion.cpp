/*
 * Poses the spectator camera from the head each frame, once cabeza is set.
 */
#include "mechanisms/camaraTVrotacion.h"

#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"

namespace game {

void camaraTVrotacion::Update() {
    if (cabeza) Seguir(transform(), *cabeza);
}

void camaraTVrotacion::Seguir(platform::Transform& propia, const platform::Transform& c) {
    // The drop follows this camera's own up, still from its previous rotation.
    propia.setPosition(c.position() + propia.up() * -0.1f);
    const platform::Quaternion q = c.rotation() * platform::Quaternions::Euler(c.right() + platform::Vector3(rotacionExtra, 0, 0));
    aux = q;
    // Scaling one component breaks the unit length, hence the normalize below.
    aux.x *= disminucionMovimiento;
    propia.setRotation(glm::normalize(aux));
}

}  // namespace game
