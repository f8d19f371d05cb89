#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {

class Collider;
class GameObject;
class Transform;
class World;

// Which hooks a component type overrides, so the World only walks the components that have work each frame.
enum ComponentHooks : std::uint32_t {
    kHookStart = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
};

// Base of every behaviour attached to a GameObject. Hooks run in the World's fixed frame order, components
// in creation order. Derive concrete types through ComponentOf so that Instantiate can copy them.
class Component : public Object {
public:
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    // An animation event naming an operation; returns true when this component has it.
    virtual bool ReceiveMessage(std::string_view operation) { return false; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    World& world() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Timed sequences that belong to this component.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Calls `method` on this component after `delaySeconds` of game time.
    template <class C>
    void Invoke(void (C::*method)(), float delaySeconds);
    template <class C>
    void CancelInvoke(void (C::*method)());
    void CancelInvoke();

    virtual Component* CloneRaw() const = 0;
    virtual std::uint32_t hooks() const = 0;
    std::uint64_t creationIndex() const { return creationIndex_; }
    bool awoken() const { return awoken_; }

    // Member pointer storage for delayed calls.
    struct MethodBytes {
        alignas(void*) unsigned char bytes[16];
        bool operator==(const MethodBytes& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    using MethodThunk = void (*)(Component&, const MethodBytes&);

protected:
    Component() = default;
    // A copy (Instantiate) keeps only the enabled flag of the engine state; it wakes up on its own.
    Component(const Component& original) : Object(original), enabled_(original.enabled_) {}

private:
    friend class GameObject;
    friend class World;
    void ScheduleInvoke(MethodThunk thunk, const MethodBytes& method, float delaySeconds);
    void CancelInvokeBytes(const MethodBytes* method);

    GameObject* gameObject_ = nullptr;
    std::uint64_t creationIndex_ = 0;
    std::uint32_t hooks_ = 0;  // hooks(), kept at attachment so the frame loop makes no virtual call for it
    std::uint32_t listIndex_ = UINT32_MAX;  // position in the World's behaviour list, UINT32_MAX when not listed
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
};

// CRTP helper for concrete components: copying for Instantiate and detection of overridden hooks.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    Component* CloneRaw() const override { return new Derived(static_cast<const Derived&>(*this)); }
    std::uint32_t hooks() const override {
        std::uint32_t h = 0;
        if constexpr (!std::is_same_v<decltype(&Derived::Start), void (Component::*)()>) h |= kHookStart;
        if constexpr (!std::is_same_v<decltype(&Derived::Update), void (Component::*)()>) h |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
        return h;
    }
};

template <class C>
void Component::Invoke(void (C::*method)(), float delaySeconds) {
    static_assert(sizeof(method) <= sizeof(MethodBytes::bytes));
    MethodBytes bytes{};
    std::memcpy(bytes.bytes, &method, sizeof(method));
    ScheduleInvoke(
        [](Component& target, const MethodBytes& b) {
            void (C::*m)();
            std::memcpy(&m, b.bytes, sizeof(m));
            (static_cast<C&>(target).*m)();
        },
        bytes, delaySeconds);
}

template <class C>
void Component::CancelInvoke(void (C::*method)()) {
    MethodBytes bytes{};
    std::memcpy(bytes.bytes, &method, sizeof(method));
    CancelInvokeBytes(&bytes);
}

}  // namespace platform

#include "platform/core/GameObject.h"

namespace platform {
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
}  // namespace platform
