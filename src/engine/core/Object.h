#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/TypeInfo.h"

namespace fern {

// The base of everything the engine hands out by reference: scene objects, components, assets.
// Whoever creates an object owns it; everyone else holds a Ref<T>, which reads null once the object is
// destroyed. Destruction through destroy() is deferred to the end of the frame by the owner; the object is
// marked destroyed (and every Ref drops it) when the owner actually tears it down.
class Object {
public:
    explicit Object(std::string name = {});
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    static const TypeInfo& staticType() {
        static const TypeInfo info{"Object", nullptr};
        return info;
    }
    virtual const TypeInfo& type() const { return staticType(); }
    bool isA(const TypeInfo& t) const { return type().isA(t); }
    template <class T>
    bool isA() const {
        return type().isA(T::staticType());
    }

    int instanceId() const { return instanceId_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // True once the object is torn down or scheduled for teardown at the end of the frame.
    bool isDestroyed() const { return destroyed_; }

    // The shared slot that weak references watch. It points at the object until teardown.
    struct Slot {
        Object* object;
    };
    const std::shared_ptr<Slot>& slot() const { return slot_; }

    // Counts objects torn down so far. A caller that keeps a raw pointer across a call it does not control
    // (a component's update) and sees the count unchanged afterwards knows the pointer is still good, without
    // the cost of a Ref (a shared slot's reference count) on every call.
    static uint64_t teardownCount() { return teardowns_; }

protected:
    // Called by owners when they schedule destruction; the object stays reachable until released().
    void markDestroyed() { destroyed_ = true; }
    // Called by owners right before deleting the object: every Ref reads null from here on.
    void released() {
        destroyed_ = true;
        slot_->object = nullptr;
    }

private:
    friend void releaseObject(Object& object);

    int instanceId_;
    std::string name_;
    bool destroyed_ = false;
    std::shared_ptr<Slot> slot_;
    static inline uint64_t teardowns_ = 0;
};

// Objects whose owner is a plain C++ container (assets, test doubles) use this to release them.
void releaseObject(Object& object);

}  // namespace fern
