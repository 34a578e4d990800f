/*
 * Connects a component to its owning object and, through it, to the world that tracks enabled
 * state and runs routines. Without an owner, transform() is null and the stop calls do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace fern {

Component::Component() = default;

Component::~Component() = default;

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

void Component::setEnabled(bool enabled) {
    if (isTransform_ || enabled_ == enabled) return;
    // Stored before the world is told, so it sees the new value; without an owner only the flag
    // changes.
    enabled_ = enabled;
    if (owner_) owner_->world().componentChanged(this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!owner_ || isDestroyed()) {
        Log::error("cannot start a routine on a destroyed component");
        return {};
    }
    if (!owner_->activeInHierarchy()) {
        Log::error("cannot start a routine on '" + owner_->name() + "': the object is inactive");
        return {};
    }
    return owner_->world().routines().start(this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    auto state = handle.lock();
    // Ignores a handle whose routine is gone or belongs to another component.
    if (!state || state->owner != this || !owner_) return;
    owner_->world().routines().stop(handle);
}

void Component::stopAllRoutines() {
    if (owner_) owner_->world().routines().stopAllOf(this);
}

}  // namespace fern
