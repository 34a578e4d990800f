#pragma once

namespace fern::host {

// Makes the update scene, its dialog, the loading screen and the other progress panels known to scenes,
// templates and AddComponent by name, with their fields. Safe to call more than once.
void registerUpdateFlowComponents();

}  // namespace fern::host
