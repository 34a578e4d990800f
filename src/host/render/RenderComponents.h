#pragma once

namespace fern::host {

// Registers the rendering components (quality levels, post-processing, camera helpers, UI mesh effects) so
// scenes and templates can hold them.
void registerRenderComponents();

}  // namespace fern::host
