#pragma once

#include "engine/core/Component.h"
#include "engine/render/SkeletonPlayer.h"

namespace fern {

// A skeleton in the world, animated every frame on the scaled clock by its animation state.
class SkeletonAnimation : public Component {
public:
    FERN_OBJECT(SkeletonAnimation, Component)

    SkeletonPlayer& player() { return player_; }
    const SkeletonPlayer& player() const { return player_; }
    SkeletonData* skeletonData() const { return player_.skeletonData(); }
    void setSkeletonData(SkeletonData* data) { player_.setSkeletonData(data); }
    // Null while there is no skeleton data.
    AnimationState* animationState() { return player_.state(); }
    float timeScale() const { return player_.timeScale(); }
    void setTimeScale(float scale) { player_.setTimeScale(scale); }
    const SkeletonPose& pose() const { return player_.pose(); }

    void awake() override;
    void update() override;

private:
    SkeletonPlayer player_;
};

}  // namespace fern
