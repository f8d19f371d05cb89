/*
 * Blinks a mesh by flipping its renderer every kFramesEncendido + 2 updates: kFramesEncendido + 1
 * that count, then the flip.
 */
#include "mechanisms/ApagarEncender.h"

#include "platform/render/MeshRenderer.h"

namespace game {

void ApagarEncender::Start() { meshR = GetComponent<platform::MeshRenderer>(); }

void ApagarEncender::Update() {
    if (ticks <= kFramesEncendido) {
        ++ticks;
        return;
    }
    if (meshR) meshR->setEnabled(!meshR->enabled());
    ticks = 0;
}

}  // namespace game
