/*
 * Supplies coroutine frames from free lists and turns each awaitable into a SequenceWait. Suspend
 * passes that record to the scheduler stored in the promise, which decides when to resume.
 */
#include "platform/core/Sequence.h"

#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/core/SequenceScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// Size-class free lists for coroutine frames; frames larger than the last class use the general heap.
struct FramePool {
    static constexpr std::size_t kClasses = 8;
    static constexpr std::size_t kSmallest = 128;
    // The link is stored inside the freed block itself, so the lists need no memory of their own.
    struct Node {
        Node* next;
    };
    Node* heads[kClasses] = {};

    // Classes double from 128 to 16384 bytes: 300 falls in class 2 (512), and anything above 16384
    // gives -1.
    static int ClassOf(std::size_t size) {
        std::size_t c = kSmallest;
        for (int i = 0; i < static_cast<int>(kClasses); ++i, c <<= 1)
            if (size <= c) return i;
        return -1;
    }
    void* Take(std::size_t size) {
        int k = ClassOf(size);
        if (k < 0) return ::operator new(size);
        if (Node* n = heads[k]) {
            heads[k] = n->next;
            return n;
        }
        // Allocates the whole class size, so the block can later serve any request of that class.
        return ::operator new(kSmallest << k);
    }
    // `size` must be the one given to Take, since it alone picks the list; pooled blocks are kept,
    // not returned to the heap.
    void Give(void* p, std::size_t size) {
        int k = ClassOf(size);
        if (k < 0) {
            ::operator delete(p);
            return;
        }
        auto* n = static_cast<Node*>(p);
        n->next = heads[k];
        heads[k] = n;
    }
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

SequenceScheduler* CurrentScheduler() {
    World* w = World::CurrentOrNull();
    return w ? &w->sequences() : nullptr;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return Pool().Take(size); }
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept { Pool().Give(p, size); }

bool SequenceHandle::running() const {
    SequenceScheduler* s = CurrentScheduler();
    return s && s->Running(*this);
}

void SequenceHandle::await_suspend(std::coroutine_handle<> h) const noexcept {
    SequenceWait w;
    w.kind = SequenceWait::Kind::OtherSequence;
    w.other = *this;
    sequence_detail::Suspend(h, w);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    SequenceWait w;
    w.kind = SequenceWait::Kind::GameSeconds;
    // The deadline is fixed at suspension: 2 seconds awaited at game time 10.0 ends at 12.0.
    w.until = Time::timeAsDouble() + seconds;
    sequence_detail::Suspend(h, w);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const noexcept {
    SequenceWait w;
    w.kind = SequenceWait::Kind::RealSeconds;
    w.until = Time::unscaledTimeAsDouble() + seconds;
    sequence_detail::Suspend(h, w);
}

void sequence_detail::Suspend(std::coroutine_handle<> h, const SequenceWait& wait) {
    // Valid only for a handle to a Sequence coroutine, because the address is reinterpreted as one
    // with that promise type.
    auto typed = std::coroutine_handle<Sequence::promise_type>::from_address(h.address());
    if (SequenceScheduler* s = typed.promise().scheduler) s->SetWait(h, wait);
}

}  // namespace platform
