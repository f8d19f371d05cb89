#pragma once
#include <string>

#include "content/ModuleMaterials.h"
#include "enemies/ControladorDron.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class GameObject;
}

namespace game {

// The drone's content: the pooled drones of a segment, which all fire copies of one shot template made with the
// model, and the decorative drones of the menu.
class DroneModel {
public:
    // Units per second of the drone's shot.
    static constexpr float kVelocidadDisparo = 14;
    static constexpr platform::Color kColorDisparo{1, 0.22f, 0.12f, 1};
    // Radius of the drone's solid sphere, centred on the middle of its bob. It holds the drone's origin, so the
    // drone's own line of fire starts inside it and never meets it.
    static constexpr float kRadio = 0.65f;
    static constexpr int kPiezas = 6;

    // Builds the shot template that every drone built with this model fires.
    explicit DroneModel(const ModuleMaterials& materiales);

    // One pooled drone of a segment, switched off under `pool`.
    ControladorDron& Build(platform::GameObject& pool, const std::string& nombre) const;
    // A drone of the menu scenery: it bobs and spins, never fires, and has no collider, so it never stands between
    // a shot and a menu button.
    static ControladorDron& Menu(platform::GameObject& padre, const std::string& nombre,
                                 const platform::Vector3& posicion, const ModuleMaterials& materiales);

    platform::GameObject& disparo() const { return *disparo_; }

private:
    // The intact body with its controller, common to pooled and menu drones.
    static ControladorDron& Cuerpo(platform::GameObject& dron, const ModuleMaterials& materiales);
    void Roto(ControladorDron& dron) const;

    ModuleMaterials materiales_;
    platform::Ref<platform::GameObject> disparo_;
};

}  // namespace game
