/*
 * Gathers geometry into one shared vertex array and a list of batches, each with a draw state, its
 * indices and its bounds, so that geometry of equal state can be drawn together. The quad,
 * triangle and strip calls each get a batch from batchFor(), append their vertices, and push
 * indices offset by the vertex count from before the append. The extra channels are either empty
 * or exactly parallel to the vertices, so every append has to keep the two in step.
 */
#include "engine/render/gl/GlDrawList.h"

#include <algorithm>

namespace fern {

uint32_t packColor(Color color) {
    auto byte = [](float v) {
        // NaN fails both comparisons and reads as 0.
        const float clamped = v >= 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
        // The cast truncates, so adding 0.5 rounds to nearest: 0.5 gives 128, and 1.0 gives 255.5,
        // which still fits the byte as 255.
        return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
    };
    // Red lands in the lowest byte: opaque red is 0xFF0000FF.
    return byte(color.r) | (byte(color.g) << 8) | (byte(color.b) << 16) | (byte(color.a) << 24);
}

// Index vectors move to the spare list before their batches go, so batchFor() can reuse their
// capacity in the next fill.
void GlDrawList::clear() {
    vertices_.clear();
    channels_.clear();
    for (Batch& batch : batches_) {
        batch.indices.clear();
        spareIndices_.push_back(std::move(batch.indices));
    }
    batches_.clear();
}

// Seeds from the first vertex, so count must be at least 1. Depth is ignored: overlap is judged in
// x and y only.
GlDrawList::Bounds GlDrawList::boundsOf(const GlVertex* vertices, size_t count) {
    Bounds b{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x, vertices[0].position.y};
    for (size_t i = 1; i < count; ++i) {
        b.minX = std::min(b.minX, vertices[i].position.x);
        b.minY = std::min(b.minY, vertices[i].position.y);
        b.maxX = std::max(b.maxX, vertices[i].position.x);
        b.maxY = std::max(b.maxY, vertices[i].position.y);
    }
    return b;
}

namespace {

// How far back geometry may look for a batch to join: enough for a panel's worth of widgets.
constexpr size_t kReorderReach = 64;

bool touchesStencil(const GlDrawState& state) {
    return state.stencil == GlStencil::Push || state.stencil == GlStencil::Pop;
}

void grow(GlDrawList::Bounds& into, const GlDrawList::Bounds& more) {
    into.minX = std::min(into.minX, more.minX);
    into.minY = std::min(into.minY, more.minY);
    into.maxX = std::max(into.maxX, more.maxX);
    into.maxY = std::max(into.maxY, more.maxY);
}

}  // namespace

// Joining an earlier batch draws the new geometry before all batches after it, which is allowed
// only if it overlaps none of them. With batches A, B and new geometry of state A, it joins the
// first A if clear of B's bounds, else it opens a third batch. Stencil pushes and pops are never
// moved or passed. The reference holds only until the next batch is added.
GlDrawList::Batch& GlDrawList::batchFor(const GlDrawState& state, const Bounds& bounds) {
    if (!batches_.empty() && batches_.back().state == state) {
        grow(batches_.back().bounds, bounds);
        return batches_.back();
    }
    if (reorder_ && !touchesStencil(state)) {
        const size_t reach = std::min(batches_.size(), kReorderReach);
        for (size_t back = 1; back <= reach; ++back) {
            Batch& candidate = batches_[batches_.size() - back];
            // Tested before the overlap: covering the matching batch itself is harmless, as the
            // new indices follow its own.
            if (candidate.state == state) {
                grow(candidate.bounds, bounds);
                return candidate;
            }
            if (touchesStencil(candidate.state) || candidate.bounds.overlaps(bounds)) break;
        }
    }
    std::vector<uint32_t> indices;
    if (!spareIndices_.empty()) {
        indices = std::move(spareIndices_.back());
        spareIndices_.pop_back();
    }
    batches_.push_back({state, std::move(indices), bounds});
    return batches_.back();
}

void GlDrawList::quad(const GlDrawState& state, const GlVertex corners[4]) {
    Batch& batch = batchFor(state, boundsOf(corners, 4));
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    // Once any geometry has channels, vertices without them get default ones to stay parallel.
    if (!channels_.empty()) channels_.resize(vertices_.size());
    // Corners must run around the outline; the two triangles share the diagonal 0-2.
    const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (uint32_t i : order) batch.indices.push_back(base + i);
}

void GlDrawList::triangles(const GlDrawState& state, const std::vector<GlVertex>& vertices,
                           const std::vector<uint32_t>& indices) {
    if (vertices.empty()) return;
    Batch& batch = batchFor(state, boundsOf(vertices.data(), vertices.size()));
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    if (!channels_.empty()) channels_.resize(vertices_.size());
    const auto count = static_cast<uint32_t>(vertices.size());
    if (indices.empty()) {
        // Leftover vertices that make no full triangle get no index: 8 vertices give 6 indices.
        const uint32_t whole = count - count % 3;
        for (uint32_t i = 0; i < whole; ++i) batch.indices.push_back(base + i);
        return;
    }
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; i += 3) {
        // A triangle naming a vertex that does not exist is dropped, not drawn from someone else's data.
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
        for (size_t k = 0; k < 3; ++k) batch.indices.push_back(base + indices[i + k]);
    }
}

void GlDrawList::triangles(const GlDrawState& state, const std::vector<GlVertex>& vertices,
                           const std::vector<GlVertexChannels>& channels, const std::vector<uint32_t>& indices) {
    if (vertices.empty() || channels.size() != vertices.size()) return;
    // The vertices before this geometry read zero channels.
    channels_.resize(vertices_.size());
    // Must precede the call below, whose own resize then finds equal sizes and changes nothing:
    // after 4 plain vertices, 3 with channels make 7 of both.
    channels_.insert(channels_.end(), channels.begin(), channels.end());
    triangles(state, vertices, indices);
}

// Five vertices give three triangles: 0 1 2, 1 3 2 and 2 3 4.
void GlDrawList::strip(const GlDrawState& state, const std::vector<GlVertex>& vertices) {
    if (vertices.size() < 3) return;
    Batch& batch = batchFor(state, boundsOf(vertices.data(), vertices.size()));
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    if (!channels_.empty()) channels_.resize(vertices_.size());
    for (uint32_t i = 0; i + 2 < vertices.size(); ++i) {
        // Every other triangle of a strip is wound the other way round; keep one winding.
        const bool odd = i % 2 == 1;
        batch.indices.push_back(base + i);
        batch.indices.push_back(base + (odd ? i + 2 : i + 1));
        batch.indices.push_back(base + (odd ? i + 1 : i + 2));
    }
}

}  // namespace fern
