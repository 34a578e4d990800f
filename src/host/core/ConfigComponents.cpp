/*
 * Registers the configuration and device components by name with the engine's registry.
 */
#include "host/core/ConfigComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/core/CxPerformanceReg.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/core/PlatformManager.h"

namespace fern::host {

void registerConfigComponents() {
    ComponentRegistry::add<GameConfig>("GameConfig");
    ComponentRegistry::add<DeviceManager>("DeviceManager");
    ComponentRegistry::add<PlatformManager>("PlatformManager");
    // Unlike the other three, this component exposes fields, because its target list and middle
    // count are supplied from outside the code.
    ComponentRegistry::add<CxPerformanceReg>("CxPerformanceReg")
        .field("Targets", &CxPerformanceReg::Targets)
        .field("MiddleCount", &CxPerformanceReg::MiddleCount);
}

}  // namespace fern::host
