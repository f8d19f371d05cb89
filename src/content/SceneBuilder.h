#pragma once
#include <string>

#include "platform/core/Types.h"

namespace platform {
class BoxCollider;
class CapsuleCollider;
class GameObject;
class Transform;
}  // namespace platform

namespace game {

// One-line pieces for describing scene content: a named node, a box volume.
class SceneBuilder {
public:
    static platform::GameObject& Node(const std::string& name, platform::Transform* parent,
                                      const platform::Vector3& localPosition = {0, 0, 0},
                                      const platform::Vector3& localEuler = {0, 0, 0});
    static platform::GameObject& Node(const std::string& name, platform::GameObject& parent,
                                      const platform::Vector3& localPosition = {0, 0, 0},
                                      const platform::Vector3& localEuler = {0, 0, 0});
    // A solid or trigger box centred on the node.
    static platform::BoxCollider& Box(platform::GameObject& go, const platform::Vector3& size, bool trigger = false,
                                      const platform::Vector3& center = {0, 0, 0});
    static platform::GameObject& Hidden(platform::GameObject& go);
};

}  // namespace game
