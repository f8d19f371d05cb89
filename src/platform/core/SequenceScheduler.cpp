/*
 * Runs coroutines held in reusable slots, addressed by index and generation. Start runs a sequence
 * to its first wait, where SetWait records the condition and the pass it suspended in. The two
 * frame passes then test each slot with Ready and call Resume on those due. Free ends a sequence,
 * or defers that while it is executing.
 */
#include "platform/core/SequenceScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

SequenceScheduler::SequenceScheduler() {
    slots_.reserve(256);
    free_.reserve(256);
    slots_.emplace_back();  // slot 0 means "none"
}

SequenceScheduler::~SequenceScheduler() {
    for (auto& s : slots_)
        if (s.inUse && s.coroutine) s.coroutine.destroy();
}

// Frame 7 gives 14 after Update and 15 at end of frame, so keys rise from pass to pass.
std::int64_t SequenceScheduler::NowKey() const { return Time::frameCount() * 2 + (inEndOfFrame_ ? 1 : 0); }

SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence) {
    auto coroutine = sequence.Release();
    // Release made this function the frame's owner, so the early return for an inactive object
    // must destroy it.
    if (!coroutine) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        coroutine.destroy();
        return {};
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.coroutine = coroutine;
    s.owner = Ref<Component>(&owner);
    s.ownerObject = owner.gameObject().handle();
    s.wait = {};
    s.inUse = true;
    s.stopRequested = false;
    // Both must be set before Resume, because the first co_await reaches SetWait through them.
    coroutine.promise().slot = index;
    coroutine.promise().scheduler = this;
    ++live_;
    // Built before Resume, which may finish the sequence and raise the generation, or grow the
    // vector and leave `s` dangling.
    SequenceHandle handle{index, s.generation};
    Resume(index);
    return handle;
}

void SequenceScheduler::Resume(std::uint32_t index) {
    // Makes a Free from inside the running sequence only request a stop, as destroying an
    // executing frame is undefined behaviour.
    slots_[index].resuming = true;
    auto coroutine = slots_[index].coroutine;
    coroutine.resume();
    // The vector may have grown while the sequence ran.
    Slot& s = slots_[index];
    s.resuming = false;
    if (coroutine.done() || s.stopRequested) Free(index);
}

void SequenceScheduler::Free(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.inUse) return;
    if (s.resuming) {
        s.stopRequested = true;  // destroyed once it suspends again
        return;
    }
    auto coroutine = s.coroutine;
    s.coroutine = {};
    s.inUse = false;
    s.owner.reset();
    // Outdates old handles: after slot 3 goes from generation 1 to 2, handle {3, 1} reads as
    // finished.
    ++s.generation;
    --live_;
    free_.push_back(index);
    // Destroyed last, since destructors of the frame's locals may call back in and must find the
    // slot already released.
    coroutine.destroy();
}

void SequenceScheduler::Stop(SequenceHandle handle, const Component* owner) {
    if (!Running(handle)) return;
    Slot& s = slots_[handle.slot];
    // A null `owner` skips this check; otherwise only the component that started the sequence can
    // stop it.
    if (owner && s.owner.get() != owner) return;
    Free(handle.slot);
}

void SequenceScheduler::StopAllOf(const Component& owner) {
    // Free never shifts slots, so freeing during the scan is fine.
    for (std::uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].owner.get() == &owner) Free(i);
}

void SequenceScheduler::StopAllOnObject(const GameObject& object) {
    if (live_ == 0) return;
    Handle h = object.handle();
    for (std::uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].ownerObject == h) Free(i);
}

bool SequenceScheduler::Running(SequenceHandle handle) const {
    if (handle.slot == 0 || handle.slot >= slots_.size()) return false;
    const Slot& s = slots_[handle.slot];
    // A sequence asked to stop counts as ended even before its frame is destroyed.
    return s.inUse && !s.stopRequested && s.generation == handle.generation;
}

void SequenceScheduler::SetWait(std::coroutine_handle<> h, const SequenceWait& wait) {
    auto typed = std::coroutine_handle<Sequence::promise_type>::from_address(h.address());
    std::uint32_t index = typed.promise().slot;
    if (index == 0 || index >= slots_.size()) return;
    slots_[index].wait = wait;
    slots_[index].suspendKey = NowKey();
}

bool SequenceScheduler::Ready(const Slot& s, bool endOfFramePass) const {
    using K = SequenceWait::Kind;
    if (!s.inUse || s.resuming || s.stopRequested) return false;
    // A wait for end of frame made in frame 7's update (key 14) is met in that frame's end pass
    // (15); one made in the end pass waits for frame 8's (17).
    if (s.suspendKey >= NowKey()) return false;  // never twice in one pass
    if (endOfFramePass) return s.wait.kind == K::EndOfFrame;
    switch (s.wait.kind) {
        case K::NextFrame: return true;
        case K::GameSeconds: return Time::timeAsDouble() >= s.wait.until;
        case K::RealSeconds: return Time::unscaledTimeAsDouble() >= s.wait.until;
        case K::EndOfFrame: return false;
        case K::Until: return s.wait.predicate(s.wait.context);
        case K::OtherSequence: return !Running(s.wait.other);
    }
    return false;
}

void SequenceScheduler::ResumeAfterUpdate() {
    if (live_ == 0) return;
    // Slots added during the pass are not visited, and a sequence started in a reused slot is held
    // back by its key.
    std::size_t count = slots_.size();
    for (std::uint32_t i = 1; i < count; ++i) {
        if (!Ready(slots_[i], false)) continue;
        // The owning component is gone, so its sequence ends instead of running on.
        if (!slots_[i].owner) {
            Free(i);
            continue;
        }
        Resume(i);
    }
}

void SequenceScheduler::ResumeEndOfFrame() {
    if (live_ == 0) return;
    // Set before Ready is called, because it is what makes NowKey odd for this pass.
    inEndOfFrame_ = true;
    std::size_t count = slots_.size();
    for (std::uint32_t i = 1; i < count; ++i)
        if (Ready(slots_[i], true)) Resume(i);
    inEndOfFrame_ = false;
}

}  // namespace platform
