#pragma once

#include <memory>

#include "engine/core/Object.h"

namespace fern {

// A weak reference to an engine object: reads null once the object is torn down.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : slot_(object ? object->slot() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : slot_(other.slot_) {}

    T* get() const { return slot_ && slot_->object ? static_cast<T*>(slot_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Alive and not scheduled for destruction: what scripts and game code mean by "not null".
    bool alive() const {
        T* object = get();
        return object && !object->isDestroyed();
    }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<Object::Slot> slot_;
};

// Checked downcast through the run-time type.
template <class T>
T* objectCast(Object* object) {
    return object && object->isA<T>() ? static_cast<T*>(object) : nullptr;
}

}  // namespace fern
