#pragma once

namespace fern::host {

// Makes the map root, the colour grid, the functionality marker and every tile kind known to scenes,
// templates, clones and AddComponent by name, with their fields. Safe to call more than once.
void registerMapComponents();

}  // namespace fern::host
