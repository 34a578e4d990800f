#pragma once

#include <functional>
#include <memory>

#include "engine/nav/NNConstraint.h"
#include "engine/nav/PathCursor.h"
#include "host/movement/CxAILiteBase.h"

namespace fern::host {

enum class CloseToDestinationMode { Stop = 0, ContinueToExactDestination = 1 };

// Follows the current path: looks pickNextWaypointDist ahead along it, accelerates toward that point, slows
// down within slowdownDistance of the end, turns at rotationSpeed and, with constrainInsideGraph, stays on
// walkable nodes. With an avoidance agent the velocity goes through the local avoidance first.
class CxAIPath : public CxAILiteBase {
public:
    FERN_OBJECT(CxAIPath, CxAILiteBase)

    static constexpr int kCurrentVersion = 2;

    float maxAcceleration = -2.5f;
    std::function<void(bool)> pathCompleted;
    float rotationSpeed = 360.0f;
    float slowdownDistance = 0.6f;
    float pickNextWaypointDist = 2.0f;
    float endReachedDistance = 0.2f;
    bool alwaysDrawGizmos = false;
    bool slowWhenNotFacingTarget = true;
    CloseToDestinationMode whenCloseToDestination = CloseToDestinationMode::Stop;
    bool constrainInsideGraph = false;
    std::shared_ptr<Path> path;
    PathCursor interpolator;
    bool reachedEndOfPath = false;
    // Version of the stored data this component was loaded from (older data is upgraded when it wakes).
    int version = kCurrentVersion;

    // The nearest-point constraint every follower shares.
    static NNConstraint& sharedConstraint();

    void Teleport(Vector3 newPosition, bool clearPath = true) override;
    void OnDisable() override;
    void OnPathComplete(const std::shared_ptr<Path>& newPath) override;
    void MovementUpdateInternal(float deltaTime, Vector3& nextPosition, Quaternion& nextRotation) override;
    Vector3 ClampToNavmesh(Vector3 position, bool& positionChanged) override;
    virtual void OnTargetReached() {}
    virtual Quaternion CalculateNextRotation(float slowdown);

    float remainingDistance() const;
    bool hasPath() const { return interpolator.valid(); }
    bool pathPending() const { return waitingForPathCalculation; }
    Vector3 steeringTarget() const { return interpolator.valid() ? interpolator.position() : position(); }
    Vector3 endPathPoint() const;
    Vector3 PathPosition() const { return steeringTarget(); }
    // Drops the held path and empties the cursor.
    void CleanPath();
    bool MoveByDistance(float dis);
    Vector3 NearPosition(float distance) const;

    void awake() override;

private:
    Quaternion SimulateRotationTowards(Vector2 direction, float maxDegrees) const;
};

}  // namespace fern::host
