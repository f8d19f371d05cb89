/*
 * Gives enemies their shared destruction steps: a quality check, the score and sound of a kill,
 * and the freezing and shrinking of pieces. Null pieces and absent managers are skipped.
 */
#include "enemies/Enemigo.h"

#include "menu/ManagerCalidad.h"
#include "menu/ManagerSonidos.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "score/Puntos.h"

namespace game {

bool Enemigo::CalidadMinima() {
    return ManagerCalidad::instance && ManagerCalidad::instance->calidad == ManagerCalidad::muyBaja;
}

void Enemigo::ContarDerribo(const platform::Vector3& posicion) {
    if (Puntos::instance) {
        Puntos::instance->dronesDestruidos += 1;
        Puntos::instance->InstanciarEfectoPuntos(posicion, 30);
    }
    if (ManagerSonidos::instance) ManagerSonidos::instance->SuenaAqui(posicion, ManagerSonidos::explosion);
}

void Enemigo::Congelar(const Piezas& piezas) {
    for (const auto& pieza : piezas)
        if (pieza) pieza->isKinematic = true;
}

// Sets the scale outright instead of multiplying it, so calling this twice with 0.5 still leaves
// the pieces at 0.5.
void Enemigo::Encoger(const Piezas& piezas, float escala) {
    for (const auto& pieza : piezas)
        if (pieza) pieza->transform().setLocalScale(platform::Vector3(escala));
}

}  // namespace game
