#include "mechanisms/pruebaTrackers.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace game {

// Room for every node the headset can list, so refreshing never grows the list.
void pruebaTrackers::Awake() { nodeStates.reserve(platform::XR::kMaxNodeStates); }

void pruebaTrackers::Refrescar() {
    const auto nodos = platform::XR::nodeStates();
    nodeStates.assign(nodos.begin(), nodos.end());
}

void pruebaTrackers::Update() {
    if (platform::Input::GetKeyDown(platform::Key::Space)) {
        Refrescar();
        for (std::size_t i = 0; i < nodeStates.size(); ++i)
            if (static_cast<int>(nodeStates[i].nodeType) == nodo) {
                indexTracker = static_cast<int>(i);
                platform::Log::Write(platform::Log::Level::Info, "conseguido");
                break;
            }
    }
    Refrescar();
    // An index past the list (no headset, a device gone) reads as no position.
    const bool conPosicion = indexTracker >= 0 && indexTracker < static_cast<int>(nodeStates.size()) &&
                             nodeStates[static_cast<std::size_t>(indexTracker)].hasPosition;
    if (!conPosicion) {
        platform::Log::Write(platform::Log::Level::Info, "Nooooo");
        return;
    }
    aux = nodeStates[static_cast<std::size_t>(indexTracker)].position;
    if (cube) cube->setLocalPosition(aux);
}

}  // namespace game
