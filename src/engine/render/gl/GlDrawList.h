#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/gl/GlShaderLibrary.h"

namespace fern {

// One vertex as every shader of ours reads it: a_position, a_uv, a_color.
struct GlVertex {
    Vector3 position;
    Vector2 uv;
    uint32_t color = 0xFFFFFFFFu;  // RGBA, one byte each, red first in memory
};

uint32_t packColor(Color color);

// How canvas masks use the stencil: Test draws where the stencil equals `stencilRef` (the masks above the
// graphic); Push draws a mask's graphic there and raises the stencil by one; Pop lowers it again after the
// masked graphics drew.
enum class GlStencil : uint8_t { Off, Test, Push, Pop };

// Everything a draw call binds. Two pieces of geometry with equal states draw in one call.
struct GlDrawState {
    const GlProgram* program = nullptr;
    const Material* material = nullptr;
    GLuint mainTextureId = 0;  // what "_MainTex" samples, with its size for "_MainTex_TexelSize"
    int mainWidth = 1;
    int mainHeight = 1;
    GlStencil stencil = GlStencil::Off;
    int stencilRef = 0;
    bool colorWrite = true;
    bool blend = true;
    bool depthTest = false;
    bool depthWrite = false;

    bool operator==(const GlDrawState&) const = default;
};

// The geometry of one camera view or one canvas layer, in draw order: triangles in batches of equal state.
// Strips become triangles, so a line's strip batches with whatever shares its state.
class GlDrawList {
public:
    struct Batch {
        GlDrawState state;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void clear();
    bool empty() const { return batches_.empty(); }
    // Four corners in order around the quad (two triangles 0-1-2, 2-3-0).
    void quad(const GlDrawState& state, const GlVertex corners[4]);
    void triangles(const GlDrawState& state, const std::vector<GlVertex>& vertices,
                   const std::vector<uint32_t>& indices);
    void strip(const GlDrawState& state, const std::vector<GlVertex>& vertices);

    const std::vector<GlVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }

private:
    // The batch to append to: the last one when its state is equal, else a new one.
    Batch& batchFor(const GlDrawState& state);

    std::vector<GlVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
};

}  // namespace fern
