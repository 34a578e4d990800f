#pragma once

#include <string>

#include "engine/render/Material.h"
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
