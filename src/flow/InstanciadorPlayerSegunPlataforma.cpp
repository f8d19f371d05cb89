/*
 * Settles which rig the player uses and connects it to the rest of the player. Awake picks a
 * template by platform, instantiates it under this object, stores its hands in PlayerVR and moves
 * the weapons from this object to those hands.
 */
#include "flow/InstanciadorPlayerSegunPlataforma.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "flow/PlayerGenerico.h"
#include "flow/PlayerVR.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/input/XR.h"

namespace game {

using platform::GameObject;
using platform::Transform;

void InstanciadorPlayerSegunPlataforma::Awake() {
    platform::Ref<GameObject> plantilla;
    bool instanciar = true;
    switch (plataformaActual) {
        case Steam: {
            std::string model = platform::XR::deviceModel();
            std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return std::toupper(c); });
            // On Steam the dedicated rig is used for these two headset families; other models get
            // the generic one.
            bool conocido = model.find("OCULUS") != std::string::npos || model.find("VIVE") != std::string::npos;
            plantilla = conocido ? playerSteam : playerPCGenerico;
            break;
        }
        case Oculus: plantilla = playerPCGenerico; break;
        case Ps4: plantilla = playerPs4; break;
        // Any other platform value uses the rig already assigned to playerActual, without
        // instantiating a copy.
        default:
            plantilla = playerActual;
            instanciar = false;
            break;
    }
    if (!plantilla) return;
    GameObject* rig = plantilla.get();
    if (instanciar)
        rig = &platform::Instantiate(*plantilla, platform::Vector3(0, 0, 0), platform::Quaternions::Identity(),
                                     &transform());
    // From here on playerActual refers to the rig in use, not to a template.
    playerActual = rig;

    PlayerVR* player = PlayerVR::instance;
    Transform* derecha = rig->transform().Find("ManoDerecha");
    Transform* izquierda = rig->transform().Find("ManoIzquierda");
    if (player) {
        player->manoDerecha = derecha;
        player->manoIzquierda = izquierda;
    }
    rig->transform().setLocalEulerAngles(platform::Vector3(0, 0, 0));
    rig->transform().setLocalPosition(platform::Vector3(0, 0, 0));

    // A weapon moves only if both it and its hand are found; otherwise it stays under this object.
    if (Transform* arma = transform().Find("ArmaDerecha/Blaster"); arma && derecha) arma->SetParent(derecha, true);
    if (Transform* arma = transform().Find("ArmaIzquierda/Blaster"); arma && izquierda) arma->SetParent(izquierda, true);

    if (player) player->playerActual = rig->GetComponent<PlayerGenerico>();
}

}  // namespace game
