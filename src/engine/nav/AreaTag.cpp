#include "engine/nav/AreaTag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/GridGraph.h"

namespace fern {

std::vector<AreaTag*>& AreaTag::live() {
    static std::vector<AreaTag*> tags;
    return tags;
}

AreaTag::~AreaTag() {
    onDisable();
}

void AreaTag::onEnable() {
    auto& tags = live();
    if (std::find(tags.begin(), tags.end(), this) == tags.end()) tags.push_back(this);
}

void AreaTag::onDisable() {
    auto& tags = live();
    tags.erase(std::remove(tags.begin(), tags.end(), this), tags.end());
}

namespace {

// What the area tags changed in one graph at its last scan.
struct AreaTagChanges {
    Ref<GridGraph> graph;
    int width = 0;
    int depth = 0;
    std::vector<AreaTag::Change> changes;  // in the order made
};

std::vector<AreaTagChanges>& areaTagChanges() {
    static std::vector<AreaTagChanges> changes;
    return changes;
}

}  // namespace

void AreaTag::applyAll(GridGraph& graph) {
    auto& all = areaTagChanges();
    std::erase_if(all, [](const AreaTagChanges& c) { return !c.graph; });
    auto it = std::find_if(all.begin(), all.end(), [&](const AreaTagChanges& c) { return c.graph.get() == &graph; });
    if (it == all.end()) {
        all.push_back({Ref<GridGraph>(&graph), 0, 0, {}});
        it = all.end() - 1;
    }
    // A scan of the same size kept the nodes' tags: the areas' own are taken back, latest first, where
    // nobody changed them since. Nodes of another size are new and carry no area's tag.
    if (it->width == graph.width && it->depth == graph.depth) {
        for (auto change = it->changes.rbegin(); change != it->changes.rend(); ++change) {
            GridNode* node = graph.nodeAt(change->node);
            if (node && node->tag == change->applied) node->tag = change->before;
        }
    }
    it->changes.clear();
    it->width = graph.width;
    it->depth = graph.depth;
    // Copied: applying never enables or disables anything, but the list must not be walked while it could.
    const std::vector<AreaTag*> tags = live();
    for (const AreaTag* area : tags)
        area->apply(graph, it->changes);
}

void AreaTag::apply(GridGraph& graph, std::vector<Change>& changes) const {
    if (!graph.scanned()) return;
    const Transform* t = transform();
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    // The nodes that can lie inside: the box's corners in graph space bound them.
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    const std::array<Vector3, 4> corners{Vector3(-hx, 0, -hz), Vector3(hx, 0, -hz), Vector3(hx, 0, hz),
                                         Vector3(-hx, 0, hz)};
    for (const Vector3& corner : corners) {
        const Vector3 g = graph.worldToGraph(t->transformPoint(corner));
        minX = std::min(minX, g.x);
        maxX = std::max(maxX, g.x);
        minZ = std::min(minZ, g.z);
        maxZ = std::max(maxZ, g.z);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ)) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int z0 = std::max(0, static_cast<int>(std::floor(minZ)));
    const int x1 = std::min(graph.width - 1, static_cast<int>(std::ceil(maxX)));
    const int z1 = std::min(graph.depth - 1, static_cast<int>(std::ceil(maxZ)));
    const uint8_t value = static_cast<uint8_t>(std::clamp(tag, 0, 31));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // Inside when the node's centre, seen from this object, lies within the box.
            const Vector3 local = t->inverseTransformPoint(graph.nodeBasePosition(x, z));
            if (std::abs(local.x) > hx || std::abs(local.z) > hz) continue;
            GridNode* node = graph.node(x, z);
            if (!node) continue;
            changes.push_back({node->index, node->tag, value});
            node->tag = value;
        }
    }
}

}  // namespace fern
