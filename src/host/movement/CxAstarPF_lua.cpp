/*
 * Publishes the path-following components to Lua. CxAstarPF gets the full set of commands and
 * properties, while CxAIPath exposes tuning values and read-only state such as its velocity and
 * remaining distance. Script access goes through the same C++ getters and setters as native calls,
 * so their fallbacks for absent components apply here too.
 */
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/movement/CxAIPath.h"
#include "host/movement/CxAstarPF.h"
#include "host/movement/MovementComponents.h"

namespace fern::host {

// Lua names are the strings given here, so renaming a C++ member does not affect scripts but
// changing a string does. maxSpeed is bound on CxAIPath through lambdas because it is a member of
// CxAILiteBase, and a pointer to it has the base's type.
void bindPathFollowing(lua_State* L) {
    // Registers the component types before their script classes are set up.
    registerMovementComponents();
    using P = CxAstarPF;
    // Properties without a setter offer scripts no assignment. Some assignments do more than store
    // a value: PFStopped = true also clears the path cursor, and Radius accepts a number without
    // changing what it reads back.
    lua::Class<P>(L, "CxAstarPF")
        .base<Component>()
        .method("RegistPathHandle", &P::RegistPathHandle)
        .method("UnRegistPathHandle", &P::UnRegistPathHandle)
        .method("PFStart", &P::PFStart)
        .method("PFCleanUp", &P::PFCleanUp)
        .method("PFSetData", &P::PFSetData)
        .method("Pause", &P::Pause)
        .method("Resume", &P::Resume)
        .property("CanMove", &P::getCanMove, &P::setCanMove)
        .property("PFStopped", &P::getPFStopped, &P::setPFStopped)
        .property("PFEnable", &P::getPFEnable, &P::setPFEnable)
        .property("ColliderEnable", &P::getColliderEnable, &P::setColliderEnable)
        .property("RVOEnable", &P::getRVOEnable, &P::setRVOEnable)
        .property("RVOLock", &P::getRVOLock, &P::setRVOLock)
        .property("InVO", [](P& p) { return p.getInVO(); })
        .property("RVOMaxNeighBours", &P::getRVOMaxNeighBours, &P::setRVOMaxNeighBours)
        .property("PFStopDistance", &P::getPFStopDistance, &P::setPFStopDistance)
        .property("PFHavePath", &P::getPFHavePath)
        .property("PFPathPending", &P::getPFPathPending)
        .property("PFReMainDistance", &P::getPFReMainDistance)
        .property("UpdatePosition", &P::getUpdatePosition, &P::setUpdatePosition)
        .property("UpdateRotation", &P::getUpdateRotation, &P::setUpdateRotation)
        .method("PFEndDistance", &P::PFEndDistance)
        .property("PFEndPosition", &P::getPFEndPosition)
        .property("Radius", &P::getRadius, &P::setRadius)
        .property("Height", &P::getHeight)
        .property("Speed", &P::getSpeed, &P::setSpeed)
        .method("ForceMove", &P::ForceMove)
        .method("PathMoveByDistance", &P::PathMoveByDistance)
        .method("GetPositionOnPath", &P::GetPositionOnPath)
        .method("NearPosition", &P::NearPosition);

    // The follower's script-visible state, for tests and tools (scripts drive units through CxAstarPF).
    lua::Class<CxAIPath>(L, "CxAIPath")
        .base<Component>()
        .property(
            "maxSpeed", [](const CxAIPath& a) { return a.maxSpeed; }, [](CxAIPath& a, float v) { a.maxSpeed = v; })
        .field("rotationSpeed", &CxAIPath::rotationSpeed)
        .field("slowdownDistance", &CxAIPath::slowdownDistance)
        .field("endReachedDistance", &CxAIPath::endReachedDistance)
        .field("pickNextWaypointDist", &CxAIPath::pickNextWaypointDist)
        .field("constrainInsideGraph", &CxAIPath::constrainInsideGraph)
        .property("reachedEndOfPath", [](const CxAIPath& a) { return a.reachedEndOfPath; })
        .property("remainingDistance", &CxAIPath::remainingDistance)
        .property("hasPath", &CxAIPath::hasPath)
        .property("velocity", [](const CxAIPath& a) { return a.velocity(); })
        .property("desiredVelocity", [](const CxAIPath& a) { return a.desiredVelocity(); });
}

}  // namespace fern::host
