#include "engine/render/gl/GlDrawList.h"

#include <algorithm>
#include <cmath>

namespace fern {

uint32_t packColor(Color color) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
    };
    return byte(color.r) | (byte(color.g) << 8) | (byte(color.b) << 16) | (byte(color.a) << 24);
}

void GlDrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

GlDrawList::Batch& GlDrawList::batchFor(const GlDrawState& state) {
    if (batches_.empty() || !(batches_.back().state == state))
        batches_.push_back({state, static_cast<uint32_t>(indices_.size()), 0});
    return batches_.back();
}

void GlDrawList::quad(const GlDrawState& state, const GlVertex corners[4]) {
    Batch& batch = batchFor(state);
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (uint32_t i : order) indices_.push_back(base + i);
    batch.indexCount += 6;
}

void GlDrawList::triangles(const GlDrawState& state, const std::vector<GlVertex>& vertices,
                           const std::vector<uint32_t>& indices) {
    if (vertices.empty()) return;
    Batch& batch = batchFor(state);
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const auto count = static_cast<uint32_t>(vertices.size());
    if (indices.empty()) {
        const uint32_t whole = count - count % 3;
        for (uint32_t i = 0; i < whole; ++i) indices_.push_back(base + i);
        batch.indexCount += whole;
        return;
    }
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; i += 3) {
        // A triangle naming a vertex that does not exist is dropped, not drawn from someone else's data.
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
        for (size_t k = 0; k < 3; ++k) indices_.push_back(base + indices[i + k]);
        batch.indexCount += 3;
    }
}

void GlDrawList::strip(const GlDrawState& state, const std::vector<GlVertex>& vertices) {
    if (vertices.size() < 3) return;
    Batch& batch = batchFor(state);
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (uint32_t i = 0; i + 2 < vertices.size(); ++i) {
        // Every other triangle of a strip is wound the other way round; keep one winding.
        const bool odd = i % 2 == 1;
        indices_.push_back(base + i);
        indices_.push_back(base + (odd ? i + 2 : i + 1));
        indices_.push_back(base + (odd ? i + 1 : i + 2));
        batch.indexCount += 3;
    }
}

}  // namespace fern
