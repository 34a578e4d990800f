/*
 * Keeps one animation state in step with its skeleton data and writes the state's values into a
 * pose on each update. The first state() or update() with data builds the state; setSkeletonData()
 * discards it, and the next call builds another.
 */
#include "engine/render/SkeletonPlayer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace fern {

SkeletonPlayer::~SkeletonPlayer() {
    dropState();
}

void SkeletonPlayer::dropState() {
    if (!state_) return;
    releaseObject(*state_);
    state_.reset();
}

void SkeletonPlayer::setSkeletonData(SkeletonData* data) {
    if (data_.get() == data) return;
    dropState();
    data_ = data;
    pose_ = data ? data->setupPose() : SkeletonPose{};
}

void SkeletonPlayer::setTimeScale(float scale) {
    // Zero is accepted and freezes the animation, since the state then gets a delta of 0.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::warning("skeleton timeScale: " + std::to_string(scale) + " refused, it stays " +
                     std::to_string(timeScale_));
        return;
    }
    timeScale_ = scale;
}

AnimationState* SkeletonPlayer::state() {
    SkeletonData* data = data_.get();
    // The data can be gone without setSkeletonData() having run, so a leftover state is dropped
    // here as well.
    if (!data) {
        dropState();
        return nullptr;
    }
    if (!state_) {
        state_ = std::make_unique<AnimationState>(data);
        pose_ = data->setupPose();
        if (!startingAnimation.empty()) state_->setAnimation(0, startingAnimation, startingLoop);
    }
    return state_.get();
}

void SkeletonPlayer::update(float delta) {
    AnimationState* current = state();
    if (!current) return;
    current->update(delta * timeScale_);
    // A listener may have changed the data (and so the state) while the update ran.
    if (state_.get() == current) current->apply(pose_);
}

}  // namespace fern
