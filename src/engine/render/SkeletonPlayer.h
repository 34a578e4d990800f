#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/AnimationState.h"
#include "engine/render/SkeletonData.h"

namespace fern {

// What a skeleton component plays: its skeleton data, the animation state made for that data, the pose the
// state leaves, a time scale, and the animation it starts with. SkeletonAnimation (in the world) and
// SkeletonGraphic (on a canvas) each hold one.
//
// The state is made on first use once there is data, so another component's awake may ask for it before
// the skeleton's own awake ran. Changing the data replaces the state: references to the old one read null.
class SkeletonPlayer {
public:
    SkeletonPlayer() = default;
    ~SkeletonPlayer();
    SkeletonPlayer(const SkeletonPlayer&) = delete;
    SkeletonPlayer& operator=(const SkeletonPlayer&) = delete;

    SkeletonData* skeletonData() const { return data_.get(); }
    void setSkeletonData(SkeletonData* data);

    // The animation set on track 0 when the state is made (none when empty), looping or not.
    std::string startingAnimation;
    bool startingLoop = true;

    // Multiplies the frame time handed to the state. Negative or non-finite values are refused.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);

    // Null while there is no skeleton data.
    AnimationState* state();
    const SkeletonPose& pose() const { return pose_; }

    // One frame: the state moves on by delta times the time scale, then its values go into the pose.
    void update(float delta);

private:
    void dropState();

    Ref<SkeletonData> data_;
    std::unique_ptr<AnimationState> state_;
    SkeletonPose pose_;
    float timeScale_ = 1.0f;
};

}  // namespace fern
