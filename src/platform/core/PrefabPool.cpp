/*
 * Keeps reusable copies of template objects, one list per template handle. Spawn hands out the
 * first free copy or makes one, and Despawn only stamps a return time; OnEndOfFrame later moves
 * due copies back under the inactive holder. Lookups are linear scans. Entries whose object was
 * destroyed stay listed until Prewarm, or a Spawn that finds no free copy, erases them.
 */
#include "platform/core/PrefabPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {

PrefabPool& PrefabPool::Current() { return World::Current().GetOrCreate<PrefabPool>(); }

PrefabPool::Pool* PrefabPool::Find(Handle original) {
    for (Pool& p : pools_)
        if (p.original == original) return &p;
    return nullptr;
}

const PrefabPool::Pool* PrefabPool::Find(Handle original) const {
    for (const Pool& p : pools_)
        if (p.original == original) return &p;
    return nullptr;
}

PrefabPool::Pool& PrefabPool::Get(const GameObject& original) {
    if (Pool* p = Find(original.handle())) return *p;
    // Adding a pool can move the vector, so a returned reference holds only until the next pool is
    // added.
    pools_.push_back(Pool{original.handle(), {}});
    return pools_.back();
}

Transform& PrefabPool::Holder() {
    // The Ref reads null once its object is destroyed, so a lost holder is made anew here.
    if (!holder_) {
        GameObject& h = world_.CreateGameObject("PrefabPool");
        h.SetActive(false);
        holder_ = &h;
    }
    return holder_->transform();
}

PrefabPool::Copy& PrefabPool::Grow(Pool& pool, const GameObject& original) {
    // Made under the inactive holder, so a copy first wakes when it is spawned.
    GameObject& go = world_.Instantiate(original, &Holder());
    pool.copies.push_back(Copy{&go, false, -1});
    return pool.copies.back();
}

void PrefabPool::Prewarm(const GameObject& original, int count) {
    Pool& pool = Get(original);
    // Destroyed copies go first, or they would count towards `count` and leave too few usable
    // ones.
    std::erase_if(pool.copies, [](const Copy& c) { return !c.object; });
    pool.copies.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    while (static_cast<int>(pool.copies.size()) < count) Grow(pool, original);
}

GameObject& PrefabPool::Spawn(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                              Transform* parent) {
    Pool& pool = Get(original);
    Copy* free = nullptr;
    for (Copy& c : pool.copies)
        if (!c.inUse && c.object) {
            free = &c;
            break;
        }
    if (!free) {
        // Erasing and growing both move entries, so `free` is taken only afterwards.
        std::erase_if(pool.copies, [](const Copy& c) { return !c.object; });
        free = &Grow(pool, original);
    }
    free->inUse = true;
    free->returnAt = -1;
    GameObject& go = *free->object;
    Transform& t = go.transform();
    Transform& holder = Holder();
    // Posed while still asleep under the holder, then woken by the move into the scene.
    if (t.parent() != &holder) t.SetParent(&holder, false);
    t.setPosition(position);
    t.setRotation(rotation);
    // This sets only the copy's own flag; the inactive holder keeps it asleep until the SetParent
    // below.
    if (!go.activeSelf()) go.SetActive(true);
    t.SetParent(parent, true);
    return go;
}

PrefabPool::Copy* PrefabPool::FindCopy(const GameObject& copy) {
    const Handle h = copy.handle();
    for (Pool& p : pools_)
        for (Copy& c : p.copies)
            if (c.object.handle() == h) return &c;
    return nullptr;
}

void PrefabPool::Despawn(GameObject& copy, float delaySeconds) {
    Copy* c = FindCopy(copy);
    if (!c) {
        world_.Destroy(copy, delaySeconds);
        return;
    }
    // A copy already back in the pool is left alone, so a repeated call does no harm.
    if (!c->inUse) return;
    // Despawning at game time 12.0 with delay 0.5 gives 12.5; a negative delay counts as 0.
    c->returnAt = Time::timeAsDouble() + (delaySeconds > 0 ? delaySeconds : 0);
    returnsPending_ = true;
}

void PrefabPool::OnEndOfFrame(World&) {
    if (!returnsPending_) return;
    // Cleared before the scan and set again by a copy not yet due, so idle frames skip the loops.
    returnsPending_ = false;
    const double now = Time::timeAsDouble();
    for (Pool& p : pools_)
        for (Copy& c : p.copies) {
            if (c.returnAt < 0) continue;
            if (now < c.returnAt) {
                returnsPending_ = true;
                continue;
            }
            c.returnAt = -1;
            c.inUse = false;
            if (GameObject* go = c.object.get()) go->transform().SetParent(&Holder(), true);
        }
}

int PrefabPool::InUse(const GameObject& original) const {
    int n = 0;
    // Destroyed copies are passed over here, while Size counts them until they are erased.
    ForEachInUse(original, [&n](GameObject&) { ++n; });
    return n;
}

int PrefabPool::Size(const GameObject& original) const {
    const Pool* p = Find(original.handle());
    return p ? static_cast<int>(p->copies.size()) : 0;
}

}  // namespace platform
