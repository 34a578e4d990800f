#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

// The single-instance rule of the platform services: created on demand on a new persistent scene object
// named after the service; the first to come alive is the instance, a second one destroys its own object.
template <class T>
struct PlatformService {
    // The live instance, or a new one (null, with an error, when no engine runs).
    static T* instance(Ref<T>& slot, const char* name) {
        if (slot.alive()) return slot.get();
        if (!Engine::current()) {
            Log::error(std::string(name) + ".Instance: no engine is running");
            return nullptr;
        }
        SceneObject::create(name)->template addComponent<T>();
        return slot.alive() ? slot.get() : nullptr;
    }
    // For awake(): true when `self` became the instance, false when it is a second copy (its object is on its
    // way out).
    static bool claim(Ref<T>& slot, T* self, const char* name) {
        if (slot.alive() && slot.get() != self) {
            self->sceneObject()->world().destroy(self->sceneObject());
            return false;
        }
        Engine::current()->scenes().dontDestroyOnLoad(self->sceneObject());
        slot = self;
        self->sceneObject()->setName(name);
        return true;
    }
};

}  // namespace fern::host
