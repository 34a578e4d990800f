#include "host/movement/CxAILiteBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/Path.h"
#include "engine/nav/RVOController.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fern::host {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float frameTime(bool fixed) {
    Engine* engine = Engine::current();
    if (!engine) return 0.0f;
    return fixed ? engine->time().fixedDeltaTime() : engine->time().deltaTime();
}

}  // namespace

CxAILiteBase::CxAILiteBase()
    : gravity{std::nanf(""), std::nanf(""), std::nanf("")}, destination_{kInf, kInf, kInf} {}

Vector3 CxAILiteBase::position() const {
    return updatePosition && tr ? tr->position() : simulatedPosition;
}

Quaternion CxAILiteBase::rotation() const {
    return updateRotation && tr ? tr->rotation() : simulatedRotation;
}

Vector3 CxAILiteBase::velocity() const {
    return lastDeltaTime > 0.000001f ? (prevPosition1 - prevPosition2) / lastDeltaTime : Vector3{};
}

Vector3 CxAILiteBase::desiredVelocity() const {
    return lastDeltaTime > 0.00001f ? movementPlane.toWorld(lastDeltaPosition / lastDeltaTime, verticalVelocity)
                                    : Vector3{};
}

void CxAILiteBase::FindComponents() {
    tr = transform();
    seeker = getComponent<Seeker>();
    rigid = getComponent<Rigidbody>();
    controller = getComponent<CharacterController>();
    rvoController = getComponent<RVOController>();
}

void CxAILiteBase::OnEnable() {
    FindComponents();
    if (!seeker) {
        Log::error(std::string(type().name) + " on '" + sceneObject()->name() + "' needs a Seeker");
        return;
    }
    Ref<CxAILiteBase> self(this);
    pathToken_ = seeker->subscribe([self](const std::shared_ptr<Path>& p) {
        if (self.alive()) self->OnPathComplete(p);
    });
    // Coming back after a disable: start from where the transform is now.
    if (started_) Teleport(position(), false);
}

void CxAILiteBase::Start() {
    started_ = true;
    // The simulated pose and the velocity samples begin where the unit stands.
    simulatedRotation = tr ? tr->rotation() : Quaternion::identity();
    Teleport(position(), false);
}

void CxAILiteBase::OnDisable() {
    CancelCurrentPathRequest();
    if (seeker && pathToken_) seeker->unsubscribe(pathToken_);
    pathToken_ = 0;
    velocity2D = {};
    accumulatedMovementDelta = {};
    verticalVelocity = 0.0f;
    lastDeltaTime = 0.0f;
}

void CxAILiteBase::CancelCurrentPathRequest() {
    waitingForPathCalculation = false;
    if (seeker) seeker->cancelCurrentPathRequest();
}

void CxAILiteBase::Teleport(Vector3 newPosition, bool clearPath) {
    if (clearPath) CancelCurrentPathRequest();
    prevPosition1 = prevPosition2 = simulatedPosition = newPosition;
    if (updatePosition && tr) tr->setPosition(newPosition);
    if (rvoController) rvoController->Move(Vector3{});
    if (clearPath) SearchPath();
}

void CxAILiteBase::Update() {
    bool allKinematic = !rigid || rigid->isKinematic();
    bool gravityOn = std::isnan(gravity.x) || gravity.sqrMagnitude() > 0.0f;
    usingGravity = gravityOn && (!updatePosition || allKinematic);
    if (!rigid && canMove) {
        Vector3 nextPosition;
        Quaternion nextRotation;
        MovementUpdate(frameTime(false), nextPosition, nextRotation);
        FinalizeMovement(nextPosition, nextRotation);
    }
}

void CxAILiteBase::FixedUpdate() {
    if (rigid && canMove) {
        Vector3 nextPosition;
        Quaternion nextRotation;
        MovementUpdate(frameTime(true), nextPosition, nextRotation);
        FinalizeMovement(nextPosition, nextRotation);
    }
}

void CxAILiteBase::MovementUpdate(float deltaTime, Vector3& nextPosition, Quaternion& nextRotation) {
    lastDeltaTime = deltaTime;
    MovementUpdateInternal(deltaTime, nextPosition, nextRotation);
}

void CxAILiteBase::CalculatePathRequestEndpoints(Vector3& start, Vector3& end) {
    start = GetFeetPosition();
    end = destination_;
}

void CxAILiteBase::SearchPath() {
    if (std::isinf(destination_.x)) return;
    if (onSearchPath_) {
        auto call = onSearchPath_;
        call();
    }
    Engine* engine = Engine::current();
    lastRepath = engine ? engine->time().time() : 0.0f;
    waitingForPathCalculation = true;
    if (!seeker) return;
    seeker->cancelCurrentPathRequest();
    Vector3 start, end;
    CalculatePathRequestEndpoints(start, end);
    seeker->startPath(start, end);
}

Vector3 CxAILiteBase::GetFeetPosition() {
    if (rvoController && rvoController->isActiveAndEnabled() && rvoController->plane().isIdentity())
        return position() + rotation() * Vector3::up() * (rvoController->center - rvoController->height * 0.5f);
    if (controller && controller->isActiveAndEnabled() && updatePosition)
        return tr->transformPoint(controller->center()) - Vector3::up() * controller->height() * 0.5f;
    return position();
}

void CxAILiteBase::SetPath(const std::shared_ptr<Path>& path) {
    if (!path) return;
    CancelCurrentPathRequest();
    OnPathComplete(path);
}

void CxAILiteBase::Move(Vector3 deltaPosition) {
    accumulatedMovementDelta += deltaPosition;
}

Vector3 CxAILiteBase::physicsGravity() const {
    PhysicsWorld* physics = PhysicsWorld::current();
    return physics ? physics->gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

Vector3 CxAILiteBase::RaycastPosition(Vector3 point, float lastElevation) {
    float elevation = 0.0f;
    movementPlane.toPlane(point, elevation);
    float rayLength = centerOffset + std::max(0.0f, lastElevation - elevation);
    Vector3 rayOffset = movementPlane.toWorld(Vector2{}, rayLength);
    PhysicsWorld* physics = PhysicsWorld::current();
    RaycastHit hit;
    if (physics && physics->raycast(point + rayOffset, -rayOffset, hit, rayLength, groundMask,
                                    QueryTriggerInteraction::Ignore)) {
        verticalVelocity *= std::max(0.0f, 1.0f - 5.0f * lastDeltaTime);
        return hit.point;
    }
    return point;
}

void CxAILiteBase::FinalizeMovement(Vector3 nextPosition, Quaternion nextRotation) {
    simulatedRotation = nextRotation;
    if (updateRotation && tr) tr->setRotation(nextRotation);  // a body turns with its transform

    bool positionDirty = false;
    Vector3 result;
    if (controller && controller->isActiveAndEnabled() && updatePosition && tr) {
        tr->setPosition(simulatedPosition);
        controller->move(nextPosition - simulatedPosition + accumulatedMovementDelta);
        result = tr->position();
        if (controller->isGrounded()) verticalVelocity = 0.0f;
    } else {
        float lastElevation = 0.0f;
        movementPlane.toPlane(simulatedPosition, lastElevation);
        result = nextPosition + accumulatedMovementDelta;
        if (usingGravity) result = RaycastPosition(result, lastElevation);
        positionDirty = true;
    }
    bool clamped = false;
    result = ClampToNavmesh(result, clamped);
    if ((positionDirty || clamped) && updatePosition && tr) {
        if (rigid) rigid->movePosition(result);
        else tr->setPosition(result);
    }
    accumulatedMovementDelta = {};
    simulatedPosition = result;
    UpdateVelocity();
}

Vector3 CxAILiteBase::ClampToNavmesh(Vector3 position, bool& positionChanged) {
    positionChanged = false;
    return position;
}

void CxAILiteBase::UpdateVelocity() {
    Engine* engine = Engine::current();
    int frame = engine ? engine->time().frameCount() : 0;
    if (frame != prevFrame) prevPosition2 = prevPosition1;
    prevPosition1 = position();
    prevFrame = frame;
}

}  // namespace fern::host
