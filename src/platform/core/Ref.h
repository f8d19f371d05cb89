#pragma once
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {

// Weak, generation-checked handle to a game object or component: reads null once the target is destroyed.
// Copying a Ref while a tree is being instantiated redirects it to the copy when its target is inside the tree.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref(const Ref& other) : handle_(Remapped(other.handle_)) {}
    Ref& operator=(const Ref& other) {
        handle_ = Remapped(other.handle_);
        return *this;
    }

    T* get() const {
        Object* o = Object::Resolve(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    Handle handle() const { return handle_; }
    void reset() { handle_ = Handle{}; }

private:
    static Handle Remapped(Handle h) {
        ObjectRemap* remap = ObjectRemap::Active();
        return remap ? remap->Map(h) : h;
    }
    Handle handle_;
};

}  // namespace platform
