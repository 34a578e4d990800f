#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderTextureFormat.h"
#include "engine/render/Texture.h"

namespace fern {

// Short-lived render targets (image effects, intermediate passes). A request reuses a released texture of
// the same description; released textures nobody asked for again within kExpiryFrames frames are freed.
class RenderTexturePool {
public:
    static constexpr int kExpiryFrames = 3;

    ~RenderTexturePool();

    // Null when the device cannot make a texture of this kind (the reason is in the log).
    RenderTexture* get(int width, int height, int depthBits = 0,
                       RenderTextureFormat format = RenderTextureFormat::Default, int antiAliasing = 1);
    // False (with a warning) for textures that are not on loan from this pool.
    bool release(RenderTexture* texture);
    // Called once per rendered frame.
    void endFrame();
    // Frees every texture on loan or not (render system shutdown).
    void clear();

    size_t size() const { return entries_.size(); }
    size_t inUse() const;

private:
    struct Entry {
        std::unique_ptr<RenderTexture> texture;
        bool inUse = true;
        int releasedFrame = 0;
    };
    std::vector<Entry> entries_;
    int frame_ = 0;
    int nextName_ = 0;
};

}  // namespace fern
