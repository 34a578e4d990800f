#pragma once

#include <span>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace fern {

// Drawing outside cameras, on the current render system's device.
class Graphics {
public:
    // Draws `source` over the whole of `destination` (null: the screen) with the material's pass (-1: every
    // pass; no material: a plain copy). False, with an error, when there is nothing to draw with or the pass
    // does not exist.
    static bool blit(Texture* source, RenderTexture* destination, Material* material = nullptr,
                     int pass = -1);
    // Clears `target` (null: the screen).
    static void clearRenderTarget(RenderTexture* target, bool clearDepth, bool clearColor, Color color);
    // Draws the mesh with one material pass into the colour targets at once (null entries: the screen), with
    // `depthTarget`'s depth when given. False, with an error, for an invalid mesh, pass or target.
    static bool drawMesh(const Mesh& mesh, Material& material, int pass,
                         std::span<RenderTexture* const> colorTargets, RenderTexture* depthTarget = nullptr);
};

// What the current device can do; without a render system nothing is supported.
class SystemInfo {
public:
    static bool supportsRenderTextureFormat(RenderTextureFormat format);
    static bool supportsTextureFormat(TextureFormat format);
    static bool supportsImageEffects();
    static bool supportsRenderTextures();
    static int maxTextureSize();
    static int supportedRenderTargetCount();
    static int maxAntiAliasing();
    static std::string graphicsDeviceName();
};

}  // namespace fern
