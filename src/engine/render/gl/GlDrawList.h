#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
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

// The extra vertex channels a UI mesh effect's shader reads (texture coordinates 1 to 3, normal, tangent at
// attribute locations 3 to 7). A list keeps them, one per vertex, only once geometry that carries them joined.
struct GlVertexChannels {
    Vector2 uv1, uv2, uv3;
    Vector3 normal;
    Vector4 tangent;
};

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

// The geometry of one camera view or one canvas, in draw order: triangles in batches of equal state. Strips
// become triangles, so a line's strip batches with whatever shares its state.
//
// A canvas list may reorder: geometry joins an earlier batch of its state when nothing drawn since then
// overlaps it (in x and y of the list's space), so that, as on the engine's canvases, the images of one
// atlas and the texts of one font between them still draw in one call. What a mask does to the stencil is
// never crossed. A scene list keeps the sorted order exactly.
class GlDrawList {
public:
    struct Bounds {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool overlaps(const Bounds& o) const {
            return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
        }
    };
    struct Batch {
        GlDrawState state;
        std::vector<uint32_t> indices;
        Bounds bounds;
    };

    explicit GlDrawList(bool reorder = false) : reorder_(reorder) {}
    void setReorder(bool reorder) { reorder_ = reorder; }
    void clear();
    bool empty() const { return batches_.empty(); }
    // Four corners in order around the quad (two triangles 0-1-2, 2-3-0).
    void quad(const GlDrawState& state, const GlVertex corners[4]);
    void triangles(const GlDrawState& state, const std::vector<GlVertex>& vertices,
                   const std::vector<uint32_t>& indices);
    void strip(const GlDrawState& state, const std::vector<GlVertex>& vertices);
    // Triangles whose vertices carry extra channels (`channels` as long as `vertices`).
    void triangles(const GlDrawState& state, const std::vector<GlVertex>& vertices,
                   const std::vector<GlVertexChannels>& channels, const std::vector<uint32_t>& indices);

    const std::vector<GlVertex>& vertices() const { return vertices_; }
    // Empty, or one entry per vertex (zero for geometry without channels).
    const std::vector<GlVertexChannels>& channels() const { return channels_; }
    const std::vector<Batch>& batches() const { return batches_; }
    size_t batchCount() const { return batches_.size(); }

private:
    // The batch that geometry of this state and extent joins: the last one when its state is equal; when
    // reordering, an earlier one of equal state with nothing overlapping in between; else a new one.
    Batch& batchFor(const GlDrawState& state, const Bounds& bounds);
    static Bounds boundsOf(const GlVertex* vertices, size_t count);

    bool reorder_;
    std::vector<GlVertex> vertices_;
    std::vector<GlVertexChannels> channels_;
    std::vector<Batch> batches_;
    std::vector<std::vector<uint32_t>> spareIndices_;  // of cleared batches, kept for their capacity
};

}  // namespace fern
