#include "content/SceneBuilder.h"

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

namespace game {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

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

GameObject& SceneBuilder::Hidden(GameObject& go) {
    go.SetActive(false);
    return go;
}

}  // namespace game
