#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"
#include "platform/input/XR.h"

namespace platform {
class Transform;
}

namespace game {

// A diagnostic of tracked devices: space picks the first device of type `nodo`, and `cube` follows its position.
class pruebaTrackers final : public platform::ComponentOf<pruebaTrackers> {
public:
    platform::Ref<platform::Transform> cube;
    // An XRNode value: 0 head, 1 left hand, 2 right hand.
    int nodo = 0;
    std::vector<platform::XR::NodeState> nodeStates;
    int indexTracker = 0;
    platform::Vector3 aux{0, 0, 0};

    void Awake() override;
    void Update() override;

private:
    void Refrescar();
};

}  // namespace game
