#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/SkeletonAnimation.h"

namespace fern::host {

// A test component that walks a unit by an input direction seen from the main camera: its agent (the
// object's character controller) moves by the velocity every physics step, and its animation player plays
// "IDLE" while it stands and "MOVE_FORWARD" while it walks, the unit facing the camera's heading.
class PlayerControl : public Component {
public:
    FERN_OBJECT(PlayerControl, Component)

    static constexpr const char* kIdle = "IDLE";
    static constexpr const char* kMoveForward = "MOVE_FORWARD";

    float turnSpeed = 5.0f;  // kept for the scenes; not read
    float walkSpeed = 20.0f;
    Ref<CharacterController> agent;
    Ref<SkeletonAnimation> animation;
    Vector2 input;
    Vector3 velocity;

    void move(Vector2 input2) { input = input2; }
    void moveEnd() { input = Vector2(0.0f, 0.0f); }
    // The animation last played ("" before the first frame).
    const std::string& playing() const { return playing_; }

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void play(const char* name);

    std::string playing_;
};

}  // namespace fern::host
