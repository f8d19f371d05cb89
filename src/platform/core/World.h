#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"

namespace platform {

// The live scene and its frame loop. One World is current at a time; creating one resets time, input and the
// registry of singletons (a destroyed object's Ref reads null, so a new World starts with no instances).
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // An inactive root outside the live scene where templates are kept.
    Transform& TemplatesRoot();

    // Deep copy of `original` and its subtree; references into the subtree point at the copy.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // Takes effect at the end of the frame, or after `delaySeconds` of game time.
    void Destroy(GameObject& object, float delaySeconds = 0);
    void Destroy(Component& component, float delaySeconds = 0);
    void DestroyImmediate(GameObject& object);

    // Runs one frame that lasted `realSeconds` of real time.
    void Step(double realSeconds);
    // True from the start of Step to its end.
    bool stepping() const { return stepping_; }
    // Runs `call` after this frame's deferred destruction, or at once outside a frame. A scene change asked for
    // by a component waits here, so no frame stage walks a list the change has cleared.
    void AtEndOfFrame(std::function<void()> call);
    double pendingRealSeconds() const { return pendingRealSeconds_; }

    // While a build scope is open, Awake and OnEnable wait until it closes, as in a scene load, so builders can
    // set fields after AddComponent.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (go->destroyQueued_ || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_)
            if (!go->destroyQueued_ && (includeInactive || go->activeInHierarchy())) go->GetComponents(out);
        return out;
    }
    GameObject* Find(std::string_view name) const;  // an active object by name

    template <class S> S& GetOrCreate() {
        for (auto& [key, sys] : systems_)
            if (key == &typeid(S)) return static_cast<S&>(*sys);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        systems_.emplace_back(&typeid(S), std::move(owned));
        return ref;
    }
    template <class S> S* Get() const {
        for (auto& [key, sys] : systems_)
            if (key == &typeid(S)) return static_cast<S*>(sys.get());
        return nullptr;
    }
    // Adds a system made elsewhere (e.g. an input source); the World owns it.
    template <class S> S& AddSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        systems_.emplace_back(&typeid(S), std::move(system));
        return ref;
    }

    SequenceScheduler& sequences() { return sequences_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t behaviourCount() const { return behaviours_.size(); }

    // Destroys every object not marked keepAcrossScenes (the scene change of SceneManager).
    void ClearScene();

    // Engine internals used by GameObject, Component and Transform.
    void OnAttached(Component& component);
    void RefreshActivation(GameObject& object);
    void RequestStart(Component& component);
    void ScheduleInvoke(Component& target, Component::MethodThunk thunk, const Component::MethodBytes& method,
                        float delaySeconds);
    void CancelInvokes(const Component& target, const Component::MethodBytes* method);

private:
    bool stepping_ = false;
    std::vector<std::function<void()>> endOfFrameCalls_;

    GameObject& InstantiateAt(const GameObject& original, Transform* parent, const Vector3* position,
                              const Quaternion* rotation);
    void Sync(GameObject& object, bool parentActive);
    void ForEachSystem(void (WorldSystem::*hook)(World&));
    void RunStarts();
    void RunUpdates(bool late);
    void RunInvokes();
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Unlist(Component& component);
    void CollectTree(const GameObject& root, std::vector<const GameObject*>& out) const;

    struct PendingInvoke {
        Ref<Component> target;
        Component::MethodThunk thunk;
        Component::MethodBytes method;
        double due;
        std::int64_t frame;
    };
    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;  // creation order; null entries are compacted at the end of the frame
    std::vector<Component*> startQueue_, startScratch_;
    std::vector<PendingInvoke> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::vector<std::pair<const std::type_info*, std::unique_ptr<WorldSystem>>> systems_;
    SequenceScheduler sequences_;
    Ref<GameObject> templatesRoot_;
    std::uint64_t nextCreationIndex_ = 1;
    int buildDepth_ = 0;
    bool behavioursHaveHoles_ = false;
    bool objectsHaveHoles_ = false;
    double pendingRealSeconds_ = 0;
};

// Free forms for game code.
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(GameObject& object, float delaySeconds = 0) { World::Current().Destroy(object, delaySeconds); }
inline void Destroy(Component& component, float delaySeconds = 0) {
    World::Current().Destroy(component, delaySeconds);
}

}  // namespace platform
