#pragma once

namespace fern {

// Registers the engine's own component types (Transform, RectTransform) with their fields.
void registerBuiltinComponents();

}  // namespace fern
