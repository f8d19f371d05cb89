#include "mechanisms/sorteraPulsadorQueMeAbre.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void sorteraPulsadorQueMeAbre::cambiarMaterialPulsador(platform::GameObject& pulsador, bool verde) {
    auto* renderer = pulsador.GetComponent<platform::MeshRenderer>();
    if (!renderer || !renderer->sharedMaterial()) return;
    renderer->material()->setColor(verde ? platform::Color{0.1f, 1, 0.3f, 1} : platform::Color{1, 0.1f, 0.1f, 1});
}

}  // namespace game
