#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class Animator;

// Advances the enabled animators at the animate stage of the frame, in their creation order.
class AnimatorSystem final : public WorldSystem {
public:
    explicit AnimatorSystem(World& world);
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void OnAnimate(World& world) override;
    std::size_t count() const;

private:
    void Insert(Animator& animator);

    std::vector<Animator*> animators_;  // creation order; null where one left during the walk
    std::vector<Animator*> joining_;    // registered during the walk; they animate from the next frame
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace platform
