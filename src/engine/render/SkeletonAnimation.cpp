#include "engine/render/SkeletonAnimation.h"

#include "engine/core/Engine.h"

namespace fern {

void SkeletonAnimation::awake() {
    // Starts the starting animation with the object rather than on the first frame.
    player_.state();
}

void SkeletonAnimation::update() {
    player_.update(Engine::current()->time().deltaTime());
}

}  // namespace fern
