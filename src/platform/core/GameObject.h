#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class Component;
class Transform;
class World;

// A node of the scene: name, tag, layer, an active flag, one Transform and a list of components.
class GameObject final : public Object {
public:
    ~GameObject() override;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Constructs a component on this object; its Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto* c = new T(std::forward<Args>(args)...);
        Attach(c);
        return *c;
    }

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects only with `includeInactive`.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then each parent.
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Survives SceneManager::LoadScene.
    bool keepAcrossScenes = false;

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);
    GameObject(const GameObject& original);  // Instantiate only: name, tag, layer, active flag
    void Attach(Component* component);

    World* world_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
};

}  // namespace platform

#include "platform/core/Transform.h"

namespace platform {

namespace detail {
// Makes an expression depend on T so that it is checked only once Transform is complete.
template <class T, class X> X* Dependent(X* x) { return x; }
}  // namespace detail

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    auto* tr = detail::Dependent<T>(transform_);
    for (int i = 0; i < tr->childCount(); ++i)
        if (T* t = tr->GetChild(i)->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    auto* tr = detail::Dependent<T>(transform_);
    for (int i = 0; i < tr->childCount(); ++i)
        tr->GetChild(i)->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const auto* t = detail::Dependent<T>(transform_); t; t = t->parent())
        if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace platform
