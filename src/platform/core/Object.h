#pragma once
#include <cstdint>

namespace platform {

// A slot in the object registry: index 0 is never used, so a zero handle is null.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

// Base of everything a Ref can point at (game objects and components). Registers itself in the global registry,
// whose generation counter makes stale handles read null once the object is gone.
class Object {
public:
    virtual ~Object();
    Object(Object&&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

    // The object a handle points at, or null when it was destroyed (or never existed).
    static Object* Resolve(Handle h);

protected:
    Object();
    // A copy takes the registry slot reserved for it by the instantiation in progress, else a fresh one.
    Object(const Object& original);

private:
    Handle handle_;
};

// Reservation of registry slots for a tree that is about to be copied, so references can be remapped before the
// copies exist. Only Instantiate uses it.
class ObjectRemap {
public:
    ObjectRemap();
    ~ObjectRemap();
    ObjectRemap(const ObjectRemap&) = delete;
    ObjectRemap& operator=(const ObjectRemap&) = delete;

    // Reserves a slot for the copy of `original`.
    void Reserve(const Object& original);
    // The handle the copy of the object at `original` will have, or `original` itself when it is outside the copy.
    Handle Map(Handle original) const;
    // Called by Object's copy constructor.
    Handle Claim(const Object& original, Object* copy);

    static ObjectRemap* Active();

private:
    struct Entry {
        std::uint32_t originalIndex;
        Handle copy;
    };
    Entry* Find(std::uint32_t originalIndex) const;
    Entry* entries_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    bool sorted_ = true;
    ObjectRemap* previous_;
};

}  // namespace platform
