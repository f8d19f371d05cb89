/*
 * Builds scene content from small static helpers that create or adjust a node and return a
 * reference for further setup. Shape, Cube and Text go through Node, which asks the current World
 * for the object, so a World must be current before they run. The helpers keep no state of their
 * own.
 */
#include "content/SceneBuilder.h"

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

namespace game {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

// `parent` is a pointer so that null can be passed for a node without a parent, as PlayerRig does
// for the player.
GameObject& SceneBuilder::Node(const std::string& name, Transform* parent, const Vector3& localPosition,
                               const Vector3& localEuler) {
    GameObject& go = platform::World::Current().CreateGameObject(name, parent);
    go.transform().setLocalPosition(localPosition);
    go.transform().setLocalEulerAngles(localEuler);
    return go;
}

GameObject& SceneBuilder::Node(const std::string& name, GameObject& parent, const Vector3& localPosition,
                               const Vector3& localEuler) {
    return Node(name, &parent.transform(), localPosition, localEuler);
}

platform::BoxCollider& SceneBuilder::Box(GameObject& go, const Vector3& size, bool trigger, const Vector3& center) {
    auto& box = go.AddComponent<platform::BoxCollider>();
    box.size = size;
    box.center = center;
    box.isTrigger = trigger;
    return box;
}

// Returns the same object so the call can wrap Node in one expression; parts added later join an
// object already switched off.
GameObject& SceneBuilder::Hidden(GameObject& go) {
    go.SetActive(false);
    return go;
}

}  // namespace game

namespace game {

GameObject& SceneBuilder::Shape(const std::string& name, GameObject& parent, const platform::MeshPtr& mesh,
                                const Vector3& localPosition, const Vector3& size,
                                const platform::MaterialPtr& material, const Vector3& localEuler) {
    GameObject& go = Node(name, parent, localPosition, localEuler);
    // The scale sits on the node itself, so a child would have both its size and its offset
    // multiplied by it.
    go.transform().setLocalScale(size);
    go.AddComponent<platform::MeshRenderer>(mesh, material);
    return go;
}

GameObject& SceneBuilder::Cube(const std::string& name, GameObject& parent, const Vector3& localPosition,
                               const Vector3& size, const platform::MaterialPtr& material, bool solid) {
    GameObject& go = Node(name, parent, localPosition);
    go.transform().setLocalScale(size);
    go.AddComponent<platform::MeshRenderer>(platform::Mesh::Cube(), material);
    // The node's scale stretches the collider too, so a unit box fits the mesh; passing `size`
    // would apply it twice, making a 20-long slab collide over 400.
    if (solid) Box(go, {1, 1, 1});
    return go;
}

platform::TextMesh& SceneBuilder::Text(const std::string& name, GameObject& parent, const Vector3& localPosition,
                                       const std::string& text, float characterSize, platform::Color color) {
    auto& t = Node(name, parent, localPosition).AddComponent<platform::TextMesh>();
    t.text = text;
    t.characterSize = characterSize;
    t.color = color;
    t.alignment = platform::TextMesh::Alignment::Center;
    return t;
}

}  // namespace game
