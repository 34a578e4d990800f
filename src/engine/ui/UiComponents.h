#pragma once

namespace fern {

// Registers the UI components (Canvas, CanvasScaler, the graphics and the widgets) with their scene fields,
// so scenes, templates and scripts can add them by name. Calling it again re-registers the same types.
void registerUiComponents();

}  // namespace fern
