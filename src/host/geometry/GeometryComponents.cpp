/*
 * Registers the geometry components by name, together with the member fields that can be set by
 * name, in one call that the Lua bindings make.
 */
#include "host/geometry/GeometryComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/geometry/CxTransfromUtils.h"
#include "host/geometry/PlayerControl.h"
#include "host/geometry/TargetHolder.h"

namespace fern::host {

void registerGeometryComponents() {
    ComponentRegistry::add<CxTransfromUtils>("CxTransfromUtils");
    ComponentRegistry::add<TargetHolder>("TargetHolder")
        .field("TransTargets", &TargetHolder::TransTargets)
        .field("ObjectTargets", &TargetHolder::ObjectTargets);
    ComponentRegistry::add<CxRKeep>("CxRKeep").field("TargetOffset", &CxRKeep::TargetOffset);
    // input and velocity stay out of the list because they are run-time state: move() sets the
    // first and update() computes the second from it.
    ComponentRegistry::add<PlayerControl>("PlayerControl")
        .field("turnSpeed", &PlayerControl::turnSpeed)
        .field("walkSpeed", &PlayerControl::walkSpeed)
        .field("agent", &PlayerControl::agent)
        .field("animation", &PlayerControl::animation);
}

}  // namespace fern::host
