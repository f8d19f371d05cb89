#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

// A typed list of handlers invoked synchronously in subscription order. Handlers may subscribe or unsubscribe
// during an invocation: one removed is not called later in it, one added waits until the invocation (and any it
// runs inside) is over. Handlers owned by a destroyed object are dropped. A copy (Instantiate) starts with no
// handlers. Member handlers and invocations allocate nothing once the list has grown.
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
        Entry e = NewEntry(owner);
        static_assert(sizeof(method) <= sizeof(e.method));
        std::memcpy(e.method, &method, sizeof(method));
        e.target = owner;
        e.call = [](void* target, const unsigned char* bytes, Args... a) {
            void (C::*m)(Args...);
            std::memcpy(&m, bytes, sizeof(m));
            (static_cast<C*>(target)->*m)(a...);
        };
        return Push(std::move(e));
    }
    // A free handler; `owner`, when given, bounds its life.
    Id Subscribe(std::function<void(Args...)> handler, const Object* owner = nullptr) {
        Entry e = NewEntry(owner);
        e.fn = std::move(handler);
        return Push(std::move(e));
    }
    // Room for `n` handlers, so that subscribers woken during play do not grow the list.
    void Reserve(std::size_t n) {
        handlers_.reserve(n);
        added_.reserve(n);
    }
    void Unsubscribe(Id id) {
        for (auto* list : {&handlers_, &added_})
            for (auto& h : *list)
                if (h.id == id) h.removed = true;
        Compact();
    }
    // Drops every handler owned by `owner`.
    void UnsubscribeAll(const Object* owner) {
        for (auto* list : {&handlers_, &added_})
            for (auto& h : *list)
                if (h.hasOwner && Object::Resolve(h.owner) == owner) h.removed = true;
        Compact();
    }
    void Clear() {
        for (auto* list : {&handlers_, &added_})
            for (auto& h : *list) h.removed = true;
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // In place: handlers added meanwhile wait in added_, so this one does not move while it runs.
            Entry& h = handlers_[i];
            if (h.removed) continue;
            if (h.hasOwner && !Object::Resolve(h.owner)) {
                h.removed = true;
                continue;
            }
            if (h.call)
                h.call(h.target, h.method, args...);
            else
                h.fn(args...);
        }
        --depth_;
        Compact();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto* list : {&handlers_, &added_})
            for (auto& h : *list)
                if (!h.removed && (!h.hasOwner || Object::Resolve(h.owner))) ++n;
        return n;
    }

private:
    struct Entry {
        Id id = 0;
        Handle owner;
        bool hasOwner = false;
        bool removed = false;
        // A member handler: `call` runs the method whose pointer is in `method` on `target`; else `fn` runs.
        void* target = nullptr;
        void (*call)(void*, const unsigned char*, Args...) = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        std::function<void(Args...)> fn;
    };
    Entry NewEntry(const Object* owner) {
        Entry e;
        e.id = nextId_++;
        e.owner = owner ? owner->handle() : Handle{};
        e.hasOwner = owner != nullptr;
        return e;
    }
    Id Push(Entry e) {
        const Id id = e.id;
        (depth_ > 0 ? added_ : handlers_).push_back(std::move(e));
        return id;
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
        for (Entry& e : added_)
            if (!e.removed) handlers_.push_back(std::move(e));
        added_.clear();
    }
    std::vector<Entry> handlers_;
    std::vector<Entry> added_;  // subscribed during an invocation
    Id nextId_ = 1;
    int depth_ = 0;
};

}  // namespace platform
