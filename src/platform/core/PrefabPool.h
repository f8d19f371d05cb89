#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class Transform;
class World;

// Copies of templates kept for reuse, so that short-lived objects (shots, impacts, pop-ups) cost no allocation once
// a pool has grown to what play needs. Free copies sleep under an inactive holder object. A spawned copy wakes at
// its pose (its OnEnable runs, its Start only the first time), so pooled components reset themselves in OnEnable.
// A despawned copy goes back to sleep at the end of the frame in which its delay (game time) runs out.
class PrefabPool final : public WorldSystem {
public:
    explicit PrefabPool(World& world) : world_(world) {}

    // The current World's pools.
    static PrefabPool& Current();

    // Makes copies of `original` until `count` exist, so the first uses in play do not allocate.
    void Prewarm(const GameObject& original, int count);
    // A free copy of `original` (made when none is free), active at the pose, under `parent` or at the root.
    GameObject& Spawn(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                      Transform* parent = nullptr);
    // Returns `copy` after `delaySeconds` of game time; a later call replaces an earlier one. An object that no pool
    // made is destroyed instead, with the same delay.
    void Despawn(GameObject& copy, float delaySeconds = 0);

    // Copies of `original` out of the pool (spawned and not yet returned).
    template <class F> void ForEachInUse(const GameObject& original, F&& f) const {
        if (const Pool* p = Find(original.handle()))
            for (const Copy& c : p->copies)
                if (c.inUse)
                    if (GameObject* go = c.object.get()) f(*go);
    }
    int InUse(const GameObject& original) const;
    int Size(const GameObject& original) const;

    void OnEndOfFrame(World& world) override;

private:
    struct Copy {
        Ref<GameObject> object;
        bool inUse = false;
        double returnAt = -1;  // game time of a pending return; < 0 for none
    };
    struct Pool {
        Handle original;
        std::vector<Copy> copies;
    };
    Pool* Find(Handle original);
    const Pool* Find(Handle original) const;
    Pool& Get(const GameObject& original);
    Copy& Grow(Pool& pool, const GameObject& original);
    Copy* FindCopy(const GameObject& copy);
    Transform& Holder();

    World& world_;
    std::vector<Pool> pools_;
    Ref<GameObject> holder_;
    bool returnsPending_ = false;
};

}  // namespace platform
