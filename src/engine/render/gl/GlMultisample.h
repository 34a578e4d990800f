#pragma once

#include <epoxy/gl.h>

#include <unordered_map>

#include "engine/render/gl/GlResources.h"

namespace fern {

// The multisampled buffers of render textures with anti-aliasing (2, 4 or 8 samples). A camera or a blit
// into such a texture draws into its samples, which are resolved into the texture's own framebuffer as soon
// as the drawing ends, so everything that reads the texture (images, blits, readback) sees the smoothed
// picture. Created and deleted while the device's context is current.
class GlMultisample {
public:
    GlMultisample();
    ~GlMultisample();
    GlMultisample(const GlMultisample&) = delete;
    GlMultisample& operator=(const GlMultisample&) = delete;

    // The most samples a render texture may ask for (1 where the GPU has no multisampling).
    int maxSamples() const { return maxSamples_; }
    // Buffers for render texture `id`, in its colour format (a resolve needs the same format on both
    // sides); false when the GPU cannot make them.
    bool create(int id, int width, int height, int samples, GLenum colorFormat = GL_RGBA8);
    void release(int id);
    // The framebuffer to draw render texture `id` into instead of its own; 0 when it has no samples.
    GLuint framebuffer(int id) const;
    // Averages the samples of render texture `id` into `into`, its own framebuffer.
    void resolve(int id, const GlTarget& into) const;

private:
    struct Buffers {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depthStencil = 0;
        int width = 0;
        int height = 0;
    };
    static void destroy(Buffers& buffers);

    std::unordered_map<int, Buffers> buffers_;
    int maxSamples_ = 1;
};

}  // namespace fern
