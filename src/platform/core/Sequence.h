#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class SequenceScheduler;

// Names a running timed sequence; a default one is "none". It reads as finished once the sequence ends.
struct SequenceHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const SequenceHandle&) const = default;
    // True while the sequence has not ended.
    bool running() const;

    // Awaiting a handle waits until that sequence ends.
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// The return type of a timed sequence (a C++20 coroutine). It does nothing until a component starts it.
class Sequence {
public:
    struct promise_type {
        std::uint32_t slot = 0;
        SequenceScheduler* scheduler = nullptr;  // the one running it, set when started
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
        // Frames come from a pool so steady play allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Sequence(Sequence&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }

private:
    explicit Sequence(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

// The wait every awaitable below records for the sequence it suspends.
struct SequenceWait {
    enum class Kind : std::uint8_t { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, OtherSequence };
    Kind kind = Kind::NextFrame;
    double until = 0;  // game or real time at which the wait ends
    bool (*predicate)(const void*) = nullptr;
    const void* context = nullptr;
    SequenceHandle other;
};

namespace sequence_detail {
void Suspend(std::coroutine_handle<> h, const SequenceWait& wait);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept { sequence_detail::Suspend(h, {}); }
    void await_resume() const noexcept {}
};

// Seconds of game time: stands still while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// After this frame was drawn.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept {
        SequenceWait w;
        w.kind = SequenceWait::Kind::EndOfFrame;
        sequence_detail::Suspend(h, w);
    }
    void await_resume() const noexcept {}
};

// Until the predicate holds, tested once per frame after Update.
template <class F>
struct WaitUntil {
    F predicate;
    explicit WaitUntil(F f) : predicate(std::move(f)) {}
    bool await_ready() { return predicate(); }
    void await_suspend(std::coroutine_handle<> h) const noexcept {
        SequenceWait w;
        w.kind = SequenceWait::Kind::Until;
        w.predicate = [](const void* self) { return static_cast<const WaitUntil*>(self)->Test(); };
        w.context = this;
        sequence_detail::Suspend(h, w);
    }
    void await_resume() const noexcept {}
    bool Test() const { return const_cast<F&>(predicate)(); }
};

}  // namespace platform
