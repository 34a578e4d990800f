#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/gl/GlDrawList.h"
#include "engine/render/gl/GlResources.h"

namespace fern {

class Canvas;
class TextGenerator;

// Shader names the device draws with when a graphic or renderer has no material of its own.
inline constexpr const char* kUiShader = "UI/Default";
inline constexpr const char* kUiTextShader = "UI/DefaultFont";
inline constexpr const char* kSpriteShader = "Sprites/Default";
inline constexpr const char* kMeshShader = "Unlit/Texture";
inline constexpr const char* kBlitShader = "Hidden/BlitCopy";

// Turns one canvas's graphics into geometry, in the canvas's own coordinates (its objects' world space: pixels
// for an overlay, world units in front of a camera), walking its objects depth first as they draw: images
// (simple, sliced, tiled, filled), raw images, texts (glyphs from the device's atlas) and graphics that build
// their own geometry (Graphic::canvasGeometry: lines, shapes). Masks write the
// stencil before the graphics below them and take it back after. Nested canvases are left to their own
// turn; such a canvas inside a mask of its parents is clipped by that mask as well. With `depthTest` (a
// canvas in front of a camera) the graphics are hidden behind nearer opaque geometry.
void buildCanvasGeometry(Canvas& canvas, GlResources& resources, GlDrawList& out, bool depthTest = false);

// A text laid out by `layout` (font, size, text set; its extents are set here) into `rect`, in the list's
// space (screen pixels from the bottom-left for the immediate-mode GUI).
void buildLabelGeometry(TextGenerator& layout, const std::string& text, Rect rect, Color color,
                        GlResources& resources, GlDrawList& out);

}  // namespace fern
