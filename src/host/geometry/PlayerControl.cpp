/*
 * Walks a unit from a stored input direction. update() turns the input into a velocity, picks the
 * animation and sets the facing, and fixedUpdate() hands that velocity to the character
 * controller.
 */
#include "host/geometry/PlayerControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/AnimationState.h"
#include "engine/render/Camera.h"

namespace fern::host {

void PlayerControl::awake() {
    // References that are already set win; the lookups fill only the empty ones.
    if (!agent) agent = getComponent<CharacterController>();
    if (!animation) animation = sceneObject()->getComponentInChildren<SkeletonAnimation>(true);
}

void PlayerControl::start() {
    if (!agent) Log::warning("PlayerControl: " + sceneObject()->name() + " has no navigation agent");
}

void PlayerControl::update() {
    if (!agent) return;
    // The input turns with the camera's heading only: the unit walks on the ground whatever the tilt.
    const Camera* camera = Camera::main();
    const float yaw = camera ? camera->transform()->eulerAngles().y : 0.0f;
    const Quaternion heading = Quaternion::euler(0.0f, yaw, 0.0f);
    // The input's y becomes the world's z before the turn by the heading. With no main camera the
    // yaw is 0, so input (0, 1) at walkSpeed 20 gives (0, 0, 20).
    velocity = heading * Vector3(input.x, 0.0f, input.y) * walkSpeed;
    // Compares the squared speed: an input of length 0.04 at walkSpeed 20 gives 0.8, squared 0.64,
    // and counts as standing. The unit then keeps its last facing.
    if (velocity.sqrMagnitude() < 1.0f) {
        play(kIdle);
    } else {
        play(kMoveForward);
        transform()->setRotation(heading);
    }
}

void PlayerControl::fixedUpdate() {
    CharacterController* controller = agent.get();
    Engine* engine = Engine::current();
    if (!controller || !engine) return;
    controller->move(velocity * engine->time().deltaTime());
}

void PlayerControl::play(const char* name) {
    // update() calls this each frame, so without this test the looping animation would be set anew
    // every time.
    if (playing_ == name) return;
    playing_ = name;
    if (SkeletonAnimation* player = animation.get()) {
        if (AnimationState* state = player->animationState()) state->setAnimation(0, name, true);
    }
}

}  // namespace fern::host
