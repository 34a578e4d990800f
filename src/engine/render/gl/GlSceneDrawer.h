#pragma once

#include <functional>
#include <span>

#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GlDrawList.h"
#include "engine/render/gl/GlResources.h"

namespace fern {

class Canvas;
class World;

// Turns what a camera sees among the world's renderers into geometry in world space, in the engine's draw
// order: opaque materials (render queue below 2500) first, then the rest by sorting layer, sorting order
// and distance from the camera (farther first). Sprites are textured rectangles of their texture's size at
// 100 pixels a unit, centred on their object; meshes draw their MeshFilter's mesh (triangles or a strip);
// particle systems draw one camera-facing square per live particle; any other renderer draws the geometry it
// builds itself (Renderer::worldGeometry: lines, trails). Objects outside the camera's culling mask are left
// out.
//
// The camera's canvases (screen space through this camera, or in the world) sort among the transparent
// renderers by their sorting order on the default layer, then as if they stood at their plane distance (a
// world canvas: where its root is): `drawCanvas` is called at each one's place, after the geometry before
// it is in `out` (which it may draw and empty).
void buildSceneGeometry(World& world, const CameraPass& pass, GlResources& resources, GlDrawList& out,
                        std::span<Canvas* const> canvases = {},
                        const std::function<void(Canvas&)>& drawCanvas = nullptr);

}  // namespace fern
