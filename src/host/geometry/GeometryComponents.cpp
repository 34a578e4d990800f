#include "host/geometry/GeometryComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/geometry/CxTransfromUtils.h"
#include "host/geometry/TargetHolder.h"

namespace fern::host {

void registerGeometryComponents() {
    ComponentRegistry::add<CxTransfromUtils>("CxTransfromUtils");
    ComponentRegistry::add<TargetHolder>("TargetHolder")
        .field("TransTargets", &TargetHolder::TransTargets)
        .field("ObjectTargets", &TargetHolder::ObjectTargets);
    ComponentRegistry::add<CxRKeep>("CxRKeep").field("TargetOffset", &CxRKeep::TargetOffset);
}

}  // namespace fern::host
