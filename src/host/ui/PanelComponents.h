#pragma once

namespace fern::host {

// Makes the panel manager, its layers and panel behaviours, the blur, the size keeper, the message panel
// and the sorting and screen-fitting components known to scenes, templates, clones and AddComponent by name,
// with their fields. Safe to call more than once.
void registerPanelComponents();

}  // namespace fern::host
