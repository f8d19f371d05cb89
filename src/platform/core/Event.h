#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

// A typed list of handlers invoked synchronously in subscription order. Handlers may subscribe or unsubscribe
// during an invocation: one removed is not called later in it, one added waits for the next invocation.
// Handlers owned by a destroyed object are dropped. A copy (Instantiate) starts with no handlers.
template <class... Args>
class Event {
public:
    using Id = std::uint64_t;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    // Calls `method` on `owner` while owner lives.
    template <class C>
    Id Subscribe(C* owner, void (C::*method)(Args...)) {
        return Add(owner, [owner, method](Args... a) { (owner->*method)(a...); });
    }
    // A free handler; `owner`, when given, bounds its life.
    Id Subscribe(std::function<void(Args...)> handler, const Object* owner = nullptr) {
        return Add(owner, std::move(handler));
    }
    void Unsubscribe(Id id) {
        for (auto& h : handlers_)
            if (h.id == id) h.removed = true;
        Compact();
    }
    // Drops every handler owned by `owner`.
    void UnsubscribeAll(const Object* owner) {
        for (auto& h : handlers_)
            if (h.hasOwner && Object::Resolve(h.owner) == owner) h.removed = true;
        Compact();
    }
    void Clear() {
        for (auto& h : handlers_) h.removed = true;
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (handlers_[i].removed) continue;
            if (handlers_[i].hasOwner && !Object::Resolve(handlers_[i].owner)) {
                handlers_[i].removed = true;
                continue;
            }
            // Copy: the handler may add handlers and so move the vector.
            auto fn = handlers_[i].fn;
            fn(args...);
        }
        --depth_;
        Compact();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (auto& h : handlers_)
            if (!h.removed && (!h.hasOwner || Object::Resolve(h.owner))) ++n;
        return n;
    }

private:
    struct Entry {
        Id id;
        Handle owner;
        bool hasOwner;
        bool removed;
        std::function<void(Args...)> fn;
    };
    Id Add(const Object* owner, std::function<void(Args...)> fn) {
        Id id = nextId_++;
        handlers_.push_back(Entry{id, owner ? owner->handle() : Handle{}, owner != nullptr, false, std::move(fn)});
        return id;
    }
    void Compact() {
        if (depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
    }
    std::vector<Entry> handlers_;
    Id nextId_ = 1;
    int depth_ = 0;
};

}  // namespace platform
