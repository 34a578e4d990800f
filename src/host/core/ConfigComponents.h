#pragma once

namespace fern::host {

// Makes GameConfig, DeviceManager, CxPerformanceReg and PlatformManager known to scenes, templates and
// AddComponent by name. Safe to call more than once.
void registerConfigComponents();

}  // namespace fern::host
