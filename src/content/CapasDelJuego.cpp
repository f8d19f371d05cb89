/*
 * Gives the content's layers their names and switches off collisions between pairs of layers that
 * must pass through each other. It needs a current World, whose collision matrix it changes.
 */
#include "content/CapasDelJuego.h"

#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

namespace game {

void CapasDelJuego::Configurar() {
    using platform::Layers;
    using platform::Physics;
    Layers::SetName(kBalas, "Balas");
    Layers::SetName(kPiezas, "Piezas");
    Layers::SetName(kDisparosEnemigos, "DisparosEnemigos");
    Layers::SetName(kFotos, "Fotos");
    Layers::SetName(kBotonesMenu, "BotonesMenu");
    // These two layers are looked up and not named here, so they must already exist when this
    // runs.
    const int player = Layers::NameToLayer("Player");
    const int salvador = Layers::NameToLayer("Salvador");
    Physics::IgnoreLayerCollision(kBalas, player);
    Physics::IgnoreLayerCollision(kBalas, kBalas);
    Physics::IgnoreLayerCollision(kBalas, kPiezas);
    Physics::IgnoreLayerCollision(kBalas, kDisparosEnemigos);
    Physics::IgnoreLayerCollision(kBalas, kVolumenesDePaso);
    Physics::IgnoreLayerCollision(kPiezas, player);
    Physics::IgnoreLayerCollision(kPiezas, kDisparosEnemigos);
    Physics::IgnoreLayerCollision(kPiezas, kVolumenesDePaso);
    Physics::IgnoreLayerCollision(kDisparosEnemigos, kDisparosEnemigos);
    Physics::IgnoreLayerCollision(kDisparosEnemigos, kVolumenesDePaso);
    // The loop covers every layer, their own included, so nothing collides with either of these
    // two.
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        Physics::IgnoreLayerCollision(salvador, layer);
        Physics::IgnoreLayerCollision(kBotonesMenu, layer);
    }
}

}  // namespace game
