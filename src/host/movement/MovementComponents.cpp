/*
 * Describes the movement components to the component registry by name, together with the fields
 * that can be set by name. The base, the follower and the script-facing component each list their
 * own fields.
 */
#include "host/movement/MovementComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/movement/CxAIPath.h"
#include "host/movement/CxAstarPF.h"

namespace fern::host {

void registerMovementComponents() {
    // The strings are the field names stored data is matched by, so they must stay stable even if
    // a member is renamed.
    ComponentRegistry::add<CxAILiteBase>("CxAILiteBase")
        .field("canMove", &CxAILiteBase::canMove)
        .field("maxSpeed", &CxAILiteBase::maxSpeed)
        .field("gravity", &CxAILiteBase::gravity)
        .field("groundMask", &CxAILiteBase::groundMask)
        .field("centerOffset", &CxAILiteBase::centerOffset)
        .field("rotationIn2D", &CxAILiteBase::rotationIn2D)
        .field("updatePosition", &CxAILiteBase::updatePosition)
        .field("updateRotation", &CxAILiteBase::updateRotation);
    // version is listed so that a stored value reaches awake, where zero or less triggers the
    // turning-speed conversion.
    ComponentRegistry::add<CxAIPath>("CxAIPath")
        .field("maxAcceleration", &CxAIPath::maxAcceleration)
        .field("rotationSpeed", &CxAIPath::rotationSpeed)
        .field("slowdownDistance", &CxAIPath::slowdownDistance)
        .field("pickNextWaypointDist", &CxAIPath::pickNextWaypointDist)
        .field("endReachedDistance", &CxAIPath::endReachedDistance)
        .field("alwaysDrawGizmos", &CxAIPath::alwaysDrawGizmos)
        .field("slowWhenNotFacingTarget", &CxAIPath::slowWhenNotFacingTarget)
        .enumField("whenCloseToDestination", &CxAIPath::whenCloseToDestination,
                   {{"Stop", CloseToDestinationMode::Stop},
                    {"ContinueToExactDestination", CloseToDestinationMode::ContinueToExactDestination}})
        .field("constrainInsideGraph", &CxAIPath::constrainInsideGraph)
        .field("version", &CxAIPath::version);
    // The component references are left out, since awake finds them again.
    ComponentRegistry::add<CxAstarPF>("CxAstarPF").field("m_aiRotate", &CxAstarPF::m_aiRotate);
}

}  // namespace fern::host
