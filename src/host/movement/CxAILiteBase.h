#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/nav/MovementPlane.h"
#include "host/core/TBase.h"

namespace fern {
class CharacterController;
class Path;
class RVOController;
class Rigidbody;
class Seeker;
class Transform;
}  // namespace fern

namespace fern::host {

// The abstract mover of a unit: asks its Seeker for paths to `destination`, and every frame (or physics step,
// with a body) computes the next pose (MovementUpdateInternal, in the subclass) and applies it through the
// character controller, the body or the transform, with optional gravity and ground snapping. The plane of
// movement comes from the graph of the current path.
class CxAILiteBase : public TBase {
public:
    FERN_OBJECT(CxAILiteBase, TBase)

    CxAILiteBase();

    bool canMove = true;
    float maxSpeed = 1.0f;
    Vector3 gravity;  // NaN in x: the physics world's gravity
    int groundMask = -1;
    float centerOffset = 1.0f;
    bool rotationIn2D = false;

    Vector3 simulatedPosition;
    Quaternion simulatedRotation;
    Vector3 accumulatedMovementDelta;
    Vector2 velocity2D;
    float verticalVelocity = 0.0f;

    Ref<Seeker> seeker;
    Ref<Transform> tr;
    Ref<Rigidbody> rigid;
    Ref<Component> rigid2D;  // no 2D physics in this engine: always empty
    Ref<CharacterController> controller;
    Ref<RVOController> rvoController;

    MovementPlane movementPlane;
    bool updatePosition = true;
    bool updateRotation = true;
    bool usingGravity = false;
    float lastDeltaTime = 0.0f;
    int prevFrame = 0;
    Vector3 prevPosition1;
    Vector3 prevPosition2;
    Vector2 lastDeltaPosition;
    bool waitingForPathCalculation = false;
    float lastRepath = -std::numeric_limits<float>::infinity();

    // Accessors, in the order subclasses may override them.
    virtual Vector3 position() const;
    virtual Quaternion rotation() const;
    virtual Vector3 getDestination() const { return destination_; }
    virtual void setDestination(Vector3 d) { destination_ = d; }
    virtual Vector3 velocity() const;
    virtual Vector3 desiredVelocity() const;
    virtual bool getIsStopped() const { return isStopped_; }
    virtual void setIsStopped(bool stopped) { isStopped_ = stopped; }
    virtual std::function<void()> getOnSearchPath() const { return onSearchPath_; }
    virtual void setOnSearchPath(std::function<void()> f) { onSearchPath_ = std::move(f); }

    virtual void FindComponents();
    virtual void OnEnable();
    virtual void Start();
    virtual void Teleport(Vector3 newPosition, bool clearPath = true);
    virtual void OnDisable();
    virtual void Update();
    virtual void FixedUpdate();
    virtual void MovementUpdate(float deltaTime, Vector3& nextPosition, Quaternion& nextRotation);
    virtual void MovementUpdateInternal(float deltaTime, Vector3& nextPosition, Quaternion& nextRotation) = 0;
    virtual void CalculatePathRequestEndpoints(Vector3& start, Vector3& end);
    virtual void SearchPath();
    virtual Vector3 GetFeetPosition();
    virtual void OnPathComplete(const std::shared_ptr<Path>& newPath) = 0;
    // Adopts a path made elsewhere (the host itself never calls it).
    virtual void SetPath(const std::shared_ptr<Path>& path);
    virtual void Move(Vector3 deltaPosition);
    virtual void FinalizeMovement(Vector3 nextPosition, Quaternion nextRotation);
    virtual Vector3 ClampToNavmesh(Vector3 position, bool& positionChanged);
    virtual void OnDrawGizmosSelected() {}
    virtual void OnDrawGizmos() {}

    void awake() override {}
    void onEnable() override { OnEnable(); }
    void start() override { Start(); }
    void update() override { Update(); }
    void fixedUpdate() override { FixedUpdate(); }
    void onDisable() override { OnDisable(); }

protected:
    void CancelCurrentPathRequest();
    // Snaps a point to the ground below it (a ray of centerOffset and the fall since lastElevation).
    Vector3 RaycastPosition(Vector3 position, float lastElevation);
    void UpdateVelocity();
    Vector3 physicsGravity() const;

private:
    Vector3 destination_;
    bool isStopped_ = false;
    std::function<void()> onSearchPath_;
    int pathToken_ = 0;
    bool started_ = false;
};

}  // namespace fern::host
