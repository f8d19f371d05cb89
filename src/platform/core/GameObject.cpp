/*
 * Creates, copies and tears down scene nodes and hands their components to the World. Attach takes
 * ownership of the raw pointer and sets the back pointer before the World is told.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace platform {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

// Components, the Transform and keepAcrossScenes are not copied; the copy starts inactive in the
// hierarchy.
GameObject::GameObject(const GameObject& original)
    : Object(original),
      name(original.name),
      tag(original.tag),
      layer(original.layer),
      world_(original.world_),
      activeSelf_(original.activeSelf_),
      activeInHierarchy_(false) {}

GameObject::~GameObject() {
    // Components go in reverse order of creation; the Transform (first) goes last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActivation(*this);
}

void GameObject::Attach(Component* component) {
    component->gameObject_ = this;
    components_.emplace_back(component);
    // The first Transform attached stays the object's Transform.
    if (!transform_) transform_ = dynamic_cast<Transform*>(component);
    world_->OnAttached(*component);
}

}  // namespace platform
