#pragma once

namespace fern::host {

// The boot's component types, so the entry scene and the game's scenes can carry them before any script
// runs. Safe to call again.
void registerBootComponents();

// Every host component type that the application's scenes and the start-up screens may carry before the
// script host binds the rest: the boot's, the configuration's, the update flow's, the panels'
// and the UI wrappers'.
void registerHostComponents();

}  // namespace fern::host
