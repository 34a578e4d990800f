#pragma once

namespace fern::host {

// Makes the transform, target and facing helpers known to scenes, templates and AddComponent by name.
void registerGeometryComponents();

}  // namespace fern::host
