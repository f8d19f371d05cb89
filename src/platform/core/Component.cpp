/*
 * Forwards a component's requests to its GameObject and, through it, to the World, which runs the
 * sequences and delayed calls. The accessors and scheduling calls dereference gameObject_, so they
 * need a component that has already been attached.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
World& Component::world() const { return gameObject_->world(); }

// Tests gameObject_ before using it, so a component not yet attached counts as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag is stored, as there is no World to refresh yet.
    if (gameObject_) gameObject_->world().RefreshActivation(*gameObject_);
}

SequenceHandle Component::StartSequence(Sequence sequence) { return world().sequences().Start(*this, std::move(sequence)); }

void Component::StopSequence(SequenceHandle handle) { world().sequences().Stop(handle, this); }

void Component::StopAllSequences() { world().sequences().StopAllOf(*this); }

void Component::ScheduleInvoke(MethodThunk thunk, const MethodBytes& method, float delaySeconds) {
    world().ScheduleInvoke(*this, thunk, method, delaySeconds);
}

void Component::CancelInvokeBytes(const MethodBytes* method) { world().CancelInvokes(*this, method); }

void Component::CancelInvoke() { CancelInvokeBytes(nullptr); }

}  // namespace platform
