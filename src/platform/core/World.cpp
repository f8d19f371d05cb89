/*
 * Owns the game objects and drives their life cycle and the frame. Step runs the phases in a fixed
 * order: input, time, physics, starts, updates, sequences, invokes, animation, late updates,
 * audio, drawing and last the queued destroys. Attaching, instantiating and activity changes lead
 * to Awake and OnEnable, which queue a component for Start; only started components get updates.
 * Destroying runs the hooks first and frees the objects afterwards. The lists hold raw component
 * pointers, so a component must be unlisted before it is freed.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/XR.h"

namespace platform {
namespace {
// Live worlds in creation order; the newest is current, whatever order they are destroyed in.
std::vector<World*>& Worlds() {
    static std::vector<World*> worlds;
    return worlds;
}
}  // namespace

// Listed first, so this world is already the current one during the resets. The fixed seed gives
// each world the same random sequence at the start.
World::World() {
    Worlds().push_back(this);
    Time::Reset();
    Input::Reset();
    XR::Reset();
    Random::InitState(0);
    objects_.reserve(1024);
    behaviours_.reserve(1024);
    startQueue_.reserve(256);
    startScratch_.reserve(256);
    invokes_.reserve(256);
    destroys_.reserve(256);
}

World::~World() {
    // Every object hears OnDisable and OnDestroy first; only then is anything freed.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& go = *objects_[i];
        // Only roots are passed on, since DestroyNow takes the whole subtree with it.
        if (!go.transform().parent() && !go.destroyQueued_) DestroyNow(go);
    }
    // Objects are freed while the systems still exist, and the world stays listed until both are
    // gone.
    objects_.clear();
    systems_.clear();
    std::erase(Worlds(), this);
}

// Aborts when there is no world; callers that may run without one use CurrentOrNull.
World& World::Current() {
    if (Worlds().empty()) {
        Log::Error("no World exists");
        std::abort();
    }
    return *Worlds().back();
}

World* World::CurrentOrNull() { return Worlds().empty() ? nullptr : Worlds().back(); }

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    auto* go = new GameObject(*this, std::move(name));
    objects_.emplace_back(go);
    // Takes over the parent's activity before the Transform is attached, because OnAttached
    // decides by this flag whether to wake a component.
    go->activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy() : true;
    go->Attach(new Transform());
    // Keeps the local pose, so the new object sits at the parent's origin.
    if (parent) go->transform().SetParent(parent, false);
    return *go;
}

// Created on first use and then switched off, so whatever is placed below it stays inactive and
// does not wake.
Transform& World::TemplatesRoot() {
    if (!templatesRoot_) {
        GameObject& root = CreateGameObject("Templates");
        root.SetActive(false);
        templatesRoot_ = &root;
    }
    return templatesRoot_->transform();
}

// Parents come before their children, and children in sibling order. InstantiateAt relies on the
// root being entry 0.
void World::CollectTree(const GameObject& root, std::vector<const GameObject*>& out) const {
    out.push_back(&root);
    for (int i = 0; i < root.transform().childCount(); ++i) CollectTree(root.transform().GetChild(i)->gameObject(), out);
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateAt(original, parent, nullptr, nullptr);
}

// Copies the tree in stages: reserve, clone, link, register, place, wake. No hook is called on a
// copy before the last stage, so Awake finds the whole tree linked and in position. The original's
// tree is collected up front, so a parent inside the original does not make the copy include
// itself.
GameObject& World::InstantiateAt(const GameObject& original, Transform* parent, const Vector3* position,
                                 const Quaternion* rotation) {
    std::vector<const GameObject*> tree;
    CollectTree(original, tree);
    std::vector<GameObject*> copies;
    copies.reserve(tree.size());
    {
        ObjectRemap remap;
        // Every object and component is reserved before the first clone, so the mapping covers the
        // whole tree, including objects cloned later.
        for (const GameObject* o : tree) {
            remap.Reserve(*o);
            for (const auto& c : o->components_) remap.Reserve(*c);
        }
        for (const GameObject* o : tree) {
            auto* copy = new GameObject(*o);
            objects_.emplace_back(copy);
            for (const auto& c : o->components_) {
                Component* cc = c->CloneRaw();
                cc->gameObject_ = copy;
                copy->components_.emplace_back(cc);
                if (!copy->transform_) copy->transform_ = dynamic_cast<Transform*>(cc);
            }
            copies.push_back(copy);
        }
        // Link the copied hierarchy in the original's child order.
        for (std::size_t i = 1; i < tree.size(); ++i) {
            // Starts at 1 because the root's parent lies outside the tree. For the others, the
            // original parent's handle maps to the handle of its copy.
            Handle parentHandle = remap.Map(tree[i]->transform().parent()->gameObject().handle());
            auto* parentCopy = static_cast<GameObject*>(Object::Resolve(parentHandle));
            copies[i]->transform_->parent_ = parentCopy->transform_;
            parentCopy->transform_->children_.push_back(copies[i]->transform_);
        }
    }
    for (GameObject* copy : copies)
        for (const auto& c : copy->components_) {
                // The same registration as in OnAttached, which the clones do not pass through.
                // Fresh indices place their Start calls after those of older components in the
                // same batch.
                c->creationIndex_ = nextCreationIndex_++;
                c->hooks_ = c->hooks();
                if (c->hooks_ & (kHookUpdate | kHookLateUpdate)) {
                    c->listIndex_ = static_cast<std::uint32_t>(behaviours_.size());
                    behaviours_.push_back(c.get());
                }
        }
    GameObject& root = *copies[0];
    if (parent) {
        root.transform_->parent_ = parent;
        parent->children_.push_back(root.transform_);
    }
    // Clearing the flag first makes MarkDirty walk the subtree instead of returning at once.
    root.transform_->dirty_ = false;
    root.transform_->MarkDirty();
    // Placed before it wakes so Awake and OnEnable see the final pose.
    if (position) root.transform_->setPosition(*position);
    if (rotation) root.transform_->setRotation(*rotation);
    // Sets the activity flags down the tree and, outside a build, wakes the copies. During a build
    // the hooks wait for EndBuild.
    Sync(root, parent ? parent->gameObject().activeInHierarchy() : true);
    return root;
}

GameObject& World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    return InstantiateAt(original, parent, &position, &rotation);
}

// Registers a new component and, if its object is active, wakes it at once.
void World::OnAttached(Component& c) {
    c.creationIndex_ = nextCreationIndex_++;
    c.hooks_ = c.hooks();
    // Only components with an update hook are listed, so RunUpdates does not visit the others.
    // listIndex_ remembers the slot so that Unlist can clear it without a search.
    if (c.hooks_ & (kHookUpdate | kHookLateUpdate)) {
        c.listIndex_ = static_cast<std::uint32_t>(behaviours_.size());
        behaviours_.push_back(&c);
    }
    // EndBuild wakes it later, once the whole scene is in place.
    if (buildDepth_ > 0) return;
    GameObject& go = c.gameObject();
    if (!go.activeInHierarchy_ || c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Checked again because Awake may have disabled, deactivated or destroyed the component. The
    // flag is set before the call so that a nested Sync does not enable it twice.
    if (c.enabled_ && go.activeInHierarchy_ && !c.onEnableCalled_ && !c.destroyed_) {
        c.onEnableCalled_ = true;
        c.OnEnable();
        RequestStart(c);
    }
}

void World::RefreshActivation(GameObject& object) {
    Transform* parent = object.transform().parent();
    Sync(object, parent ? parent->gameObject().activeInHierarchy_ : true);
}

// Brings the activity flags and hooks of a subtree in line with the parent's state. The awoken and
// enabled flags make repeated calls harmless: a hook runs only when the wanted state differs from
// the recorded one.
void World::Sync(GameObject& go, bool parentActive) {
    bool was = go.activeInHierarchy_;
    go.activeInHierarchy_ = parentActive && go.activeSelf_;
    if (was && !go.activeInHierarchy_) sequences_.StopAllOnObject(go);
    if (buildDepth_ == 0) {
        // By index, because a hook may attach components and so move the list.
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            Component* c = go.components_[i].get();
            if (c->destroyed_) continue;
            if (go.activeInHierarchy_ && !c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Worked out after Awake, which may change either value.
            bool want = go.activeInHierarchy_ && c->enabled_;
            if (want && !c->onEnableCalled_) {
                c->onEnableCalled_ = true;
                c->OnEnable();
                RequestStart(*c);
            } else if (!want && c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    Transform& t = go.transform();
    // Passes on the flag as it stands now, since a hook above may have changed it.
    for (int i = 0; i < t.childCount(); ++i) Sync(t.GetChild(i)->gameObject(), go.activeInHierarchy_);
}

void World::BeginBuild() { ++buildDepth_; }

// Builds nest, and only the outermost end wakes the scene. An end without a matching begin does
// nothing.
void World::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& go = *objects_[i];
        // Roots are enough, as Sync walks down from them. Objects created by the hooks join the
        // end of the list and are visited too.
        if (!go.destroyQueued_ && !go.transform().parent()) RefreshActivation(go);
    }
}

// Queues a component at most once, and not again after it has started.
void World::RequestStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void World::RunStarts() {
    if (startQueue_.empty()) return;
    // Starts requested during this pass go into the other list and wait for the next frame.
    std::swap(startQueue_, startScratch_);
    // A scene build wakes objects in hierarchy order; first frames still run in creation order, like Update.
    std::sort(startScratch_.begin(), startScratch_.end(),
              [](const Component* a, const Component* b) { return a->creationIndex_ < b->creationIndex_; });
    for (Component* c : startScratch_) {
        c->startQueued_ = false;
        // A component disabled before its turn drops out here; its next OnEnable queues it again.
        if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
        // Set even without a Start hook, because RunUpdates skips components that have not
        // started.
        c->started_ = true;
        if (c->hooks_ & kHookStart) c->Start();
    }
    startScratch_.clear();
}

void World::RunUpdates(bool late) {
    // The count is fixed up front, so components added during the pass are not visited in it.
    std::size_t n = behaviours_.size();
    std::uint32_t want = late ? kHookLateUpdate : kHookUpdate;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        // Null slots are those Unlist cleared; they stay until the list is compacted.
        if (!c || !c->started_ || !c->enabled_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        if (!(c->hooks_ & want)) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
}

// A negative delay counts as zero. The frame number is kept so that even a call without delay
// waits: made in frame 10, it is skipped while the count reads 10.
void World::ScheduleInvoke(Component& target, Component::MethodThunk thunk, const Component::MethodBytes& method,
                           float delaySeconds) {
    invokes_.push_back(PendingInvoke{Ref<Component>(&target), thunk, method,
                                     Time::timeAsDouble() + std::max(0.0f, delaySeconds), Time::frameCount()});
}

// A null method cancels every call on the target. Entries are only cleared, not erased, so
// cancelling from inside RunInvokes does not shift its indices.
void World::CancelInvokes(const Component& target, const Component::MethodBytes* method) {
    for (auto& p : invokes_)
        if (p.target.get() == &target && (!method || p.method == *method)) p.target.reset();
}

void World::RunInvokes() {
    if (invokes_.empty()) return;
    double now = Time::timeAsDouble();
    std::int64_t frame = Time::frameCount();
    // Calls may schedule more; those wait at least until the next frame.
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied, because the call may schedule more and move the list. Its entry is cleared
        // before the call, so it runs once. Due calls run in the order they were scheduled, not by
        // due time.
        PendingInvoke p = invokes_[i];
        if (!p.target || p.frame >= frame || now < p.due) continue;
        invokes_[i].target.reset();
        p.thunk(*p.target, p.method);
    }
    std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.target; });
}

// Only queues the request; ProcessDestroys carries it out. Asked at time 2.0 with delay 0.5, the
// object goes at the end of the first frame whose time reaches 2.5.
void World::Destroy(GameObject& object, float delaySeconds) {
    destroys_.push_back(PendingDestroy{Ref<Object>(&object), Time::timeAsDouble() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component& component, float delaySeconds) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("a Transform cannot be destroyed; destroy its GameObject instead");
        return;
    }
    destroys_.push_back(PendingDestroy{Ref<Object>(&component), Time::timeAsDouble() + std::max(0.0f, delaySeconds)});
}

// Frees the tree before returning, so pointers and references into it are dead afterwards.
void World::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->destroyQueued_; });
    if (behavioursHaveHoles_) {
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = static_cast<std::uint32_t>(i);
        behavioursHaveHoles_ = false;
    }
}

// Clears the slot instead of erasing it, so the indices held by other components stay right until
// the list is compacted.
void World::Unlist(Component& c) {
    if (c.listIndex_ != UINT32_MAX) {
        behaviours_[c.listIndex_] = nullptr;
        c.listIndex_ = UINT32_MAX;
        behavioursHaveHoles_ = true;
    }
    if (c.startQueued_) {
        std::erase(startQueue_, &c);
        c.startQueued_ = false;
    }
}

// Runs the hooks for a whole subtree but frees nothing; the objects are only marked, and the
// caller or ProcessDestroys erases them later.
void World::DestroyNow(GameObject& go) {
    if (go.destroyQueued_) return;
    // Deactivation first (OnDisable, sequences end, colliders leave silently), then OnDestroy down the tree.
    if (go.activeInHierarchy_) {
        bool self = go.activeSelf_;
        // While this reads false, a refresh from an OnDisable hook cannot switch the object back
        // on. The old value returns before OnDestroy runs.
        go.activeSelf_ = false;
        Sync(go, false);
        go.activeSelf_ = self;
    }
    std::vector<const GameObject*> tree;
    CollectTree(go, tree);
    for (const GameObject* o : tree) {
        auto* m = const_cast<GameObject*>(o);
        m->destroyQueued_ = true;
        for (std::size_t i = 0; i < m->components_.size(); ++i) {
            Component* c = m->components_[i].get();
            // OnDestroy goes only to components that had Awake. The flag is set before the call,
            // so a nested destroy does not repeat it.
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
            c->destroyed_ = true;
            sequences_.StopAllOf(*c);
            Unlist(*c);
        }
    }
    // The parent outlives this tree, so its child list must drop the pointer before the memory
    // goes.
    if (Transform* p = go.transform().parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &go.transform()));
        go.transform().parent_ = nullptr;
    }
    objectsHaveHoles_ = true;
}

// Unlike DestroyNow, this frees the component on its last line, so sequences and lists must let go
// of it before that, and the reference is dead on return.
void World::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    c.destroyed_ = true;
    sequences_.StopAllOf(c);
    Unlist(c);
    auto& list = c.gameObject().components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::ProcessDestroys() {
    double now = Time::timeAsDouble();
    // The size is read each time, so a destroy without delay requested by a hook is handled in
    // this same pass.
    for (std::size_t i = 0; i < destroys_.size(); ++i) {
        if (now < destroys_[i].due) continue;
        Object* o = destroys_[i].target.get();
        // Cleared before the hooks run, since they may queue more and move the list. Cleared
        // entries are erased after the loop, and those not yet due stay.
        destroys_[i].target.reset();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            DestroyNow(*go);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.target; });
    if (objectsHaveHoles_) {
        // Children before parents do not matter here: every Transform link inside a doomed tree dies with it.
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->destroyQueued_; });
        objectsHaveHoles_ = false;
    }
    if (behavioursHaveHoles_) {
        std::erase(behaviours_, nullptr);
        // Closing gaps moves entries, so each index is written anew: in A, null, C the last one
        // goes from 2 to 1.
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = static_cast<std::uint32_t>(i);
        behavioursHaveHoles_ = false;
    }
}

// The keep flag counts only on roots; a child goes with its root whatever its own flag says. Both
// lists shift here, so this must not be called from inside a loop over them; AtEndOfFrame puts a
// call off until those loops are over.
void World::ClearScene() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& go = *objects_[i];
        if (!go.transform().parent() && !go.keepAcrossScenes && !go.destroyQueued_) DestroyNow(go);
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->destroyQueued_; });
    objectsHaveHoles_ = false;
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = static_cast<std::uint32_t>(i);
    behavioursHaveHoles_ = false;
}

// Searches in creation order and returns the first active match, so anything below TemplatesRoot
// is not found.
GameObject* World::Find(std::string_view name) const {
    for (const auto& go : objects_)
        if (!go->destroyQueued_ && go->activeInHierarchy() && go->name == name) return go.get();
    return nullptr;
}

void World::ForEachSystem(void (WorldSystem::*hook)(World&)) {
    // By index: a hook may create a system (GetOrCreate) and so grow the list.
    for (std::size_t i = 0; i < systems_.size(); ++i) (systems_[i].second.get()->*hook)(*this);
}

// Outside Step there is no frame to wait for, so the call runs at once.
void World::AtEndOfFrame(std::function<void()> call) {
    if (!stepping_) {
        call();
        return;
    }
    endOfFrameCalls_.push_back(std::move(call));
}

void World::Step(double realSeconds) {
    stepping_ = true;
    // Stored before the OnInput hooks, which run while Time still shows the previous frame.
    // Negative steps count as zero and long ones are capped.
    pendingRealSeconds_ = std::clamp(realSeconds, 0.0, Time::kMaximumDeltaTime);
    Input::BeginFrame();
    ForEachSystem(&WorldSystem::OnInput);
    Time::BeginFrame(realSeconds);
    ForEachSystem(&WorldSystem::OnPhysics);
    // Starts come before updates, so a component enabled before this point gets its first Update
    // in the same frame; one enabled during the updates waits for the next.
    RunStarts();
    RunUpdates(false);
    sequences_.ResumeAfterUpdate();
    RunInvokes();
    ForEachSystem(&WorldSystem::OnAnimate);
    RunUpdates(true);
    ForEachSystem(&WorldSystem::OnAudio);
    ForEachSystem(&WorldSystem::OnDraw);
    sequences_.ResumeEndOfFrame();
    ForEachSystem(&WorldSystem::OnEndOfFrame);
    ProcessDestroys();
    stepping_ = false;
    // A call may ask for another; those run now too, since the frame is over.
    std::vector<std::function<void()>> calls;
    // Swapped into a local list, so the member is already empty if a call runs another Step.
    calls.swap(endOfFrameCalls_);
    for (auto& call : calls) call();
}

}  // namespace platform
