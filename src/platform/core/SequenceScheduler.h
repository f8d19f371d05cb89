#pragma once
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {

class Component;
class GameObject;

// Runs the timed sequences of one World: each belongs to the component that started it and ends when that
// component's object is deactivated or destroyed.
class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence at once up to its first wait.
    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle, const Component* owner);
    void StopAllOf(const Component& owner);
    void StopAllOnObject(const GameObject& object);
    bool Running(SequenceHandle handle) const;

    // Frame stages: after Update (every wait but end of frame), and after drawing.
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();

    void SetWait(std::coroutine_handle<> h, const SequenceWait& wait);
    std::size_t runningCount() const { return live_; }

private:
    struct Slot {
        std::coroutine_handle<Sequence::promise_type> coroutine;
        Ref<Component> owner;
        Handle ownerObject;
        std::uint32_t generation = 1;
        SequenceWait wait;
        std::int64_t suspendKey = 0;  // 2 * frame, +1 when suspended during the end-of-frame pass
        bool inUse = false;
        bool resuming = false;
        bool stopRequested = false;
    };
    void Resume(std::uint32_t index);
    void Free(std::uint32_t index);
    bool Ready(const Slot& s, bool endOfFramePass) const;
    std::int64_t NowKey() const;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    bool inEndOfFrame_ = false;
};

}  // namespace platform
