#pragma once
#include <string>

#include "platform/core/Types.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {
class BoxCollider;
class CapsuleCollider;
class GameObject;
class TextMesh;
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
    // A visible mesh scaled to `size` on its own node (nothing may hang below it), with no collider.
    static platform::GameObject& Shape(const std::string& name, platform::GameObject& parent,
                                       const platform::MeshPtr& mesh, const platform::Vector3& localPosition,
                                       const platform::Vector3& size, const platform::MaterialPtr& material,
                                       const platform::Vector3& localEuler = {0, 0, 0});
    // A visible box of `size` (the node is scaled; nothing may hang below it), optionally solid.
    static platform::GameObject& Cube(const std::string& name, platform::GameObject& parent,
                                      const platform::Vector3& localPosition, const platform::Vector3& size,
                                      const platform::MaterialPtr& material, bool solid = true);
    // World-space text facing a camera that looks along +z.
    static platform::TextMesh& Text(const std::string& name, platform::GameObject& parent,
                                    const platform::Vector3& localPosition, const std::string& text,
                                    float characterSize = 0.1f, platform::Color color = {1, 1, 1, 1});
};

}  // namespace game
