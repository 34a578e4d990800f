#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/RenderTextureFormat.h"
#include "engine/render/gl/GlDrawList.h"
#include "engine/render/gl/GlResources.h"

namespace fern {

// What the gl device keeps for image effects beyond plain blits: a framebuffer that binds several colour
// targets at once (multiple render targets, with the depth of another target), and a scratch copy for a pass
// that reads the image it writes (a blit whose source is its destination).
class GlImageEffects {
public:
    // Colour targets bound at once by one draw; OpenGL 3.3 guarantees 8 draw buffers.
    static constexpr int kMaxColorTargets = 4;

    GlImageEffects() = default;
    ~GlImageEffects();
    GlImageEffects(const GlImageEffects&) = delete;
    GlImageEffects& operator=(const GlImageEffects&) = delete;

    // The colour texture format of a render texture format: half floats for HDR and single-channel float
    // images (histograms and exposure values count past 1), 8-bit RGBA for everything else.
    static GLenum colorFormatOf(RenderTextureFormat format);

    // Binds the colour textures of `colors` as draw buffers 0.. with `depth`'s depth-stencil; false (with
    // nothing bound) when the framebuffer is incomplete.
    bool bindTargets(const std::vector<const GlTarget*>& colors, const GlTarget& depth);
    // A copy of the target's colour as it is now, to sample while drawing into the target itself.
    GLuint copyOf(const GlTarget& target);
    // The 8-bit target the camera's depth-normals texture is drawn into, at the camera's size.
    const GlTarget& depthNormalsTarget(int width, int height);

    // The vertices of a mesh drawn by Graphics.DrawMesh (clip-space positions, uv and colours).
    std::vector<GlVertex>& vertices() { return vertices_; }
    std::vector<uint32_t>& indices() { return indices_; }

private:
    GLuint framebuffer_ = 0;  // the multiple-target framebuffer
    GlTarget copy_;           // the scratch copy
    GlTarget depthNormals_;
    std::vector<GlVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace fern
