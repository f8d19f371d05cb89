#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// Holds the weapons' templates in the scene: the bullet, the wall impact and the drone impact. No behaviour.
class PoolBalasExplosiones final : public platform::ComponentOf<PoolBalasExplosiones> {
public:
    platform::Ref<platform::GameObject> balaPrefab;
    platform::Ref<platform::GameObject> impactoParedPrefab;
    platform::Ref<platform::GameObject> impactoDronPrefab;
};

}  // namespace game
