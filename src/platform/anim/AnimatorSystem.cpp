/*
 * Keeps the enabled animators sorted by creation index and steps them once a frame. Animate may
 * lead to animators registering or unregistering, so during the walk the list keeps its length:
 * those that leave become null and newcomers wait in joining_ until the walk ends.
 */
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

namespace platform {

AnimatorSystem::AnimatorSystem(World&) {
    animators_.reserve(128);
    joining_.reserve(16);
}

void AnimatorSystem::Insert(Animator& animator) {
    auto at = std::upper_bound(animators_.begin(), animators_.end(), animator.creationIndex(),
                               [](std::uint64_t index, const Animator* a) { return index < a->creationIndex(); });
    animators_.insert(at, &animator);
}

void AnimatorSystem::Register(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) != animators_.end() ||
        std::find(joining_.begin(), joining_.end(), &animator) != joining_.end())
        return;
    if (walking_)
        joining_.push_back(&animator);
    else
        Insert(animator);
}

// The lists hold raw pointers, so an animator has to be unregistered before it is destroyed.
void AnimatorSystem::Unregister(Animator& animator) {
    std::erase(joining_, &animator);
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (walking_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimatorSystem::OnAnimate(World&) {
    float dt = Time::deltaTime();
    walking_ = true;
    for (std::size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->Animate(dt);
    walking_ = false;
    // Nulls go first, because the search in Insert reads the creation index of the entries it
    // compares with.
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
    for (Animator* a : joining_) Insert(*a);
    joining_.clear();
}

// Includes animators waiting to join and leaves out the holes, so the number also holds in the
// middle of a walk.
std::size_t AnimatorSystem::count() const {
    return joining_.size() + static_cast<std::size_t>(std::count_if(
                                 animators_.begin(), animators_.end(), [](const Animator* a) { return a != nullptr; }));
}

}  // namespace platform
