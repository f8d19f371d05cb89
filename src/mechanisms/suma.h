#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

// Holds a layout's pieces and the templates placed on them; it does nothing by itself.
class suma final : public platform::ComponentOf<suma> {
public:
    std::vector<platform::Ref<platform::Transform>> objs;
    platform::Ref<platform::GameObject> esferaPrefab, dianaPrefab;
};

}  // namespace game
