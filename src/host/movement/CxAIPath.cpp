/*
 * Turns a finished path into per-step motion. OnPathComplete adopts the path, hands its point list
 * to the cursor and picks the movement plane; MovementUpdateInternal then advances the cursor,
 * steers a 2D velocity in that plane and returns the next position and rotation. ClampToNavmesh
 * can later correct both a position and that same velocity. The held path is claimed while in use,
 * so each replacement or clean-up has to release it.
 */
#include "host/movement/CxAIPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Path.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/RVOController.h"
#include "engine/nav/Seeker.h"
#include "engine/nav/Steering.h"

namespace fern::host {

namespace {

// Shortens v to max but keeps its direction: (3, 4) with max 2.5 is scaled by 0.5 to (1.5, 2). The
// zero check prevents a division by zero.
Vector2 clampLength(Vector2 v, float max) {
    float m = v.magnitude();
    return m > max && m > 0.0f ? v * (max / m) : v;
}

bool avoidanceOn(const Ref<RVOController>& rvo) {
    return rvo && rvo->isActiveAndEnabled();
}

}  // namespace

NNConstraint& CxAIPath::sharedConstraint() {
    static NNConstraint constraint;
    return constraint;
}

void CxAIPath::awake() {
    // Data stored before turning speeds were in degrees per second.
    if (version <= 0) rotationSpeed *= 90.0f;
    // Marks the data as upgraded, so another wake cannot scale rotationSpeed again. A stored 4
    // becomes 360 once.
    version = kCurrentVersion;
}

// With clearPath only the cursor is emptied here; the path object stays claimed until CleanPath or
// the next adopted path releases it. Resetting reachedEndOfPath lets OnTargetReached fire again.
void CxAIPath::Teleport(Vector3 newPosition, bool clearPath) {
    if (clearPath) interpolator.setPath(nullptr);
    reachedEndOfPath = false;
    CxAILiteBase::Teleport(newPosition, clearPath);
}

void CxAIPath::OnDisable() {
    CxAILiteBase::OnDisable();
    CleanPath();
}

void CxAIPath::CleanPath() {
    // Balances the claim made in OnPathComplete.
    if (path) path->release(this);
    path.reset();
    interpolator.setPath(nullptr);
}

// newPath must not be null. A failed search leaves the previous path and cursor in place and
// reports false.
void CxAIPath::OnPathComplete(const std::shared_ptr<Path>& newPath) {
    if (!newPath->isStartToEnd()) {
        Log::error("CxAIPath only follows start-to-end paths");
        return;
    }
    waitingForPathCalculation = false;
    newPath->claim(this);
    if (newPath->error()) {
        newPath->release(this);
        // Calling a local copy keeps the function object alive even if the handler replaces
        // pathCompleted while it runs.
        if (auto done = pathCompleted) done(false);
        return;
    }
    if (path) path->release(this);
    path = newPath;
    // A single point is doubled, which gives the cursor a segment of zero length to stand on.
    if (path->vectorPath.size() == 1) path->vectorPath.push_back(path->vectorPath.front());
    interpolator.setPath(&path->vectorPath);

    GridGraph* graph = nullptr;
    // The graph of the path's first node decides the plane; rotationIn2D matters only when no
    // graph is found.
    if (Pathfinder* pathfinder = Pathfinder::active(); pathfinder && !path->path.empty())
        graph = pathfinder->graph(path->path.front().graphIndex);
    if (graph) movementPlane = graph->movementPlane();
    else if (rotationIn2D) movementPlane = MovementPlane(Quaternion::euler(-90.0f, 270.0f, 90.0f));
    else movementPlane = MovementPlane();

    reachedEndOfPath = false;
    // The agent may have moved during the search, so the cursor approaches it in two local steps.
    // With the path start at x = 0 and the feet at x = 4, it looks near 2 first and then near 4.
    interpolator.moveToLocallyClosestPoint((GetFeetPosition() + path->originalStartPoint) * 0.5f);
    interpolator.moveToLocallyClosestPoint(GetFeetPosition());
    interpolator.moveToCircleIntersection2D(position(), pickNextWaypointDist, movementPlane);
    // A path that is already short enough counts as reached at once. The flag set here also keeps
    // the next update from announcing the same arrival twice.
    if (remainingDistance() <= endReachedDistance) {
        reachedEndOfPath = true;
        OnTargetReached();
    }
    if (auto done = pathCompleted) done(true);
}

// Adds the planar gap between agent and cursor to the length left beyond the cursor: a gap of 2
// and 3 left give 5. Infinity without a path makes any arrival test against a finite distance
// fail.
float CxAIPath::remainingDistance() const {
    if (!interpolator.valid()) return std::numeric_limits<float>::infinity();
    return interpolator.remainingDistance() + movementPlane.toPlane(interpolator.position() - position()).magnitude();
}

Vector3 CxAIPath::endPathPoint() const {
    if (interpolator.valid()) return interpolator.endPoint();
    return getDestination();
}

bool CxAIPath::MoveByDistance(float dis) {
    if (!interpolator.valid()) return false;
    interpolator.moveByDistance(dis);
    return true;
}

Vector3 CxAIPath::NearPosition(float distance) const {
    return interpolator.valid() ? interpolator.nearPosition(distance) : position();
}

void CxAIPath::MovementUpdateInternal(float deltaTime, Vector3& nextPosition, Quaternion& nextRotation) {
    // A negative maxAcceleration is a multiple of maxSpeed: -2.5 at speed 4 gives 10.
    float currentAcceleration = maxAcceleration < 0.0f ? -maxAcceleration * maxSpeed : maxAcceleration;
    if (updatePosition && tr) simulatedPosition = tr->position();
    if (updateRotation && tr) simulatedRotation = tr->rotation();
    Vector3 currentPosition = simulatedPosition;

    interpolator.moveToCircleIntersection2D(currentPosition, pickNextWaypointDist, movementPlane);
    Vector2 dir = movementPlane.toPlane(steeringTarget() - currentPosition);
    float distanceToEnd = dir.magnitude() + std::max(0.0f, interpolator.remainingDistance());

    bool reachedBefore = reachedEndOfPath;
    reachedEndOfPath = distanceToEnd <= endReachedDistance && interpolator.valid();
    // Fires only on the change from not reached to reached, not on each step spent at the end.
    if (!reachedBefore && reachedEndOfPath) OnTargetReached();

    Vector3 forwardAxis = rotationIn2D ? Vector3::up() : Vector3::forward();
    Vector2 forward = movementPlane.toPlane(simulatedRotation * forwardAxis);
    float slowdown = 1.0f;
    if (getIsStopped() || !interpolator.valid()) {
        velocity2D = {};
    } else {
        // The square root brakes late: with slowdownDistance 0.6 and 0.15 left, the factor is
        // sqrt(0.25) = 0.5. A slowdownDistance of zero never reaches the division.
        slowdown = distanceToEnd < slowdownDistance ? std::sqrt(distanceToEnd / slowdownDistance) : 1.0f;
        if (!reachedEndOfPath || whenCloseToDestination == CloseToDestinationMode::ContinueToExactDestination) {
            velocity2D += steering::accelerationToReachPoint(dir, dir.normalized() * maxSpeed, velocity2D,
                                                             currentAcceleration, rotationSpeed, maxSpeed, forward) *
                          deltaTime;
        } else {
            velocity2D = {};
        }
    }
    velocity2D = steering::clampVelocity(velocity2D, maxSpeed, slowdown, slowWhenNotFacingTarget, forward);

    if (!usingGravity) {
        verticalVelocity = 0.0f;
    } else {
        // NaN in gravity.x selects the global physics gravity.
        Vector3 g = std::isnan(gravity.x) ? physicsGravity() : gravity;
        float elevation = 0.0f;
        Vector2 planar = movementPlane.toPlane(g * deltaTime, elevation);
        velocity2D += planar;
        verticalVelocity += elevation;
    }

    bool avoiding = avoidanceOn(rvoController);
    if (avoiding) {
        // The target is at most distanceToEnd away, so avoidance is not asked to steer past the
        // end.
        rvoController->SetTarget(currentPosition + movementPlane.toWorld(clampLength(velocity2D, distanceToEnd), 0.0f),
                                 velocity2D.magnitude(), maxSpeed);
    }
    Vector2 delta2D = avoiding ? movementPlane.toPlane(rvoController->CalculateMovementDelta(deltaTime))
                               : clampLength(velocity2D * deltaTime, distanceToEnd);
    lastDeltaPosition = delta2D;
    nextPosition = currentPosition + movementPlane.toWorld(delta2D, verticalVelocity * lastDeltaTime);
    nextRotation = updateRotation ? CalculateNextRotation(slowdown) : (tr ? tr->rotation() : simulatedRotation);
}

Quaternion CxAIPath::CalculateNextRotation(float slowdown) {
    // Guards the division by lastDeltaTime below.
    if (lastDeltaTime <= 0.00001f) return rotation();
    Vector2 direction = velocity2D;
    if (avoidanceOn(rvoController)) {
        Vector2 actual = lastDeltaPosition / lastDeltaTime;
        // The faster the agent really moves, the more its actual motion sets the heading; the
        // weight reaches about 1 at a quarter of maxSpeed. A nearly blocked agent keeps facing
        // where it wants to go.
        direction = lerp(velocity2D, actual, actual.magnitude() * 4.0f / (maxSpeed + 0.0001f));
    }
    // Turning fades out with braking: slowdown 1 gives the full speed, 0.65 half, and 0.3 or less
    // none.
    float turnSpeed = rotationSpeed * std::max(0.0f, (slowdown - 0.3f) / 0.7f);
    return SimulateRotationTowards(direction, turnSpeed * lastDeltaTime);
}

Quaternion CxAIPath::SimulateRotationTowards(Vector2 direction, float maxDegrees) const {
    // A zero vector has no heading, so the current rotation is kept.
    if (direction == Vector2{}) return simulatedRotation;
    Quaternion target = Quaternion::lookRotation(movementPlane.toWorld(direction, 0.0f), movementPlane.normal());
    // Makes local up, the forward axis in 2D, point along the direction.
    if (rotationIn2D) target = target * Quaternion::euler(90.0f, 0.0f, 0.0f);
    return rotateTowards(simulatedRotation, target, maxDegrees);
}

Vector3 CxAIPath::ClampToNavmesh(Vector3 position, bool& positionChanged) {
    positionChanged = false;
    if (!constrainInsideGraph) return position;
    Pathfinder* pathfinder = Pathfinder::active();
    if (!pathfinder) return position;
    // The constraint is shared, so tags and masks left by another follower must be overwritten
    // before the query.
    NNConstraint& constraint = sharedConstraint();
    constraint.tags = seeker ? seeker->traversableTags : 0xFFFFFFFFu;
    constraint.graphMask = seeker ? seeker->graphMask : 0xFFFFFFFFu;
    constraint.distanceXZ = true;
    NNInfo nearest = pathfinder->getNearest(position, constraint);
    if (!nearest.found()) return position;
    Vector2 c = movementPlane.toPlane(nearest.position - position);
    float sqr = c.sqrMagnitude();
    if (sqr > 0.0000010000001f) {
        // Removes the velocity component along the correction and keeps the sideways part. With c
        // = (0.5, 0) and velocity (-2, 3) the result is (0, 3), so the agent slides along the
        // edge.
        velocity2D -= c * (dot(c, velocity2D) / sqr);
        if (avoidanceOn(rvoController)) rvoController->SetCollisionNormal(movementPlane.toWorld(c, 0.0f));
        positionChanged = true;
        return position + movementPlane.toWorld(c, 0.0f);
    }
    return position;
}

}  // namespace fern::host
