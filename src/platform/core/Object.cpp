/*
 * Hands out handles for objects and resolves them through one registry of slots. Construction
 * binds a slot and destruction releases it. For a tree copy, an ObjectRemap first reserves a slot
 * per original; Map then translates references, and the Object copy constructor claims the
 * reserved slot through Claim.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    bool reserved = false;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero handle is null
    std::vector<std::uint32_t> free;

    // Takes the most recently freed slot first. Until Bind runs the slot holds no object, so its
    // handle resolves to null.
    Handle Allocate() {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Slot{});
        }
        slots[index].reserved = true;
        return Handle{index, slots[index].generation};
    }
    void Bind(Handle h, Object* object) {
        slots[h.index].object = object;
        slots[h.index].reserved = false;
    }
    void Release(Handle h) {
        if (h.index == 0 || h.index >= slots.size()) return;
        Slot& s = slots[h.index];
        // A handle released twice does nothing the second time, so its slot cannot enter the free
        // list twice.
        if (s.generation != h.generation) return;
        s.object = nullptr;
        s.reserved = false;
        // Outdates old handles: after slot 5 at generation 1 is released, {5, 1} resolves to null
        // and the next user gets {5, 2}.
        ++s.generation;
        free.push_back(h.index);
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

thread_local ObjectRemap* gActiveRemap = nullptr;

}  // namespace

Object::Object() {
    handle_ = TheRegistry().Allocate();
    TheRegistry().Bind(handle_, this);
}

Object::Object(const Object& original) {
    if (ObjectRemap* remap = ObjectRemap::Active()) {
        handle_ = remap->Claim(original, this);
    } else {
        handle_ = TheRegistry().Allocate();
        TheRegistry().Bind(handle_, this);
    }
}

// Runs after the derived destructors, so the handle still resolves while they execute.
Object::~Object() { TheRegistry().Release(handle_); }

Object* Object::Resolve(Handle h) {
    auto& slots = TheRegistry().slots;
    if (h.index == 0 || h.index >= slots.size()) return nullptr;
    const Slot& s = slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

// Remaps nest: each one remembers the previous active one and restores it on destruction, so they
// must end in reverse order of creation.
ObjectRemap::ObjectRemap() : previous_(gActiveRemap) { gActiveRemap = this; }

ObjectRemap::~ObjectRemap() {
    // Slots reserved but never claimed (a copy that was not made) go back to the registry.
    for (std::uint32_t i = 0; i < count_; ++i) {
        auto& slots = TheRegistry().slots;
        // A claimed slot has its reserved flag cleared by Bind and stays with its copy.
        if (slots[entries_[i].copy.index].reserved && slots[entries_[i].copy.index].object == nullptr)
            TheRegistry().Release(entries_[i].copy);
    }
    std::free(entries_);
    gActiveRemap = previous_;
}

ObjectRemap* ObjectRemap::Active() { return gActiveRemap; }

void ObjectRemap::Reserve(const Object& original) {
    if (count_ == capacity_) {
        capacity_ = capacity_ ? capacity_ * 2 : 64;
        entries_ = static_cast<Entry*>(std::realloc(entries_, capacity_ * sizeof(Entry)));
        if (!entries_) std::abort();
    }
    // Freed slots are reused, so originals may arrive out of index order; this notes when a sort
    // is needed.
    if (count_ > 0 && entries_[count_ - 1].originalIndex > original.handle().index) sorted_ = false;
    entries_[count_++] = Entry{original.handle().index, TheRegistry().Allocate()};
}

ObjectRemap::Entry* ObjectRemap::Find(std::uint32_t originalIndex) const {
    // Sorting waits until the first lookup after an out-of-order Reserve, so reserving a whole
    // tree costs one sort at most before the binary searches.
    auto* self = const_cast<ObjectRemap*>(this);
    if (!sorted_) {
        std::sort(entries_, entries_ + count_,
                  [](const Entry& a, const Entry& b) { return a.originalIndex < b.originalIndex; });
        self->sorted_ = true;
    }
    Entry* end = entries_ + count_;
    Entry* it = std::lower_bound(entries_, end, originalIndex,
                                 [](const Entry& e, std::uint32_t i) { return e.originalIndex < i; });
    return (it != end && it->originalIndex == originalIndex) ? it : nullptr;
}

Handle ObjectRemap::Map(Handle original) const {
    if (original.index == 0) return original;
    Entry* e = Find(original.index);
    // Only a live original counts: a stale handle whose slot was reused must not be redirected.
    if (!e || Object::Resolve(original) == nullptr) return original;
    return e->copy;
}

Handle ObjectRemap::Claim(const Object& original, Object* copy) {
    Entry* e = Find(original.handle().index);
    // An original nobody reserved a slot for still gets a valid handle of its own.
    if (!e) {
        Handle h = TheRegistry().Allocate();
        TheRegistry().Bind(h, copy);
        return h;
    }
    TheRegistry().Bind(e->copy, copy);
    return e->copy;
}

}  // namespace platform
