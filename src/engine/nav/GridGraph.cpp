/*
 * Builds a rectangular grid of nodes over the physics world and answers geometric queries on it. A
 * scan places the nodes, tests them against colliders and then links walkable neighbours, so the
 * connection bits depend on walkability being settled first. Later edits change the same node
 * array, and a walkability edit relinks it. Lookups are bounded by the size of the last scan, not
 * by the public width and depth. The nearest-node query works outward in square rings through the
 * graph-space conversions.
 */
#include "engine/nav/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"

#include "engine/physics/PhysicsWorld.h"

namespace fern {

void GridGraph::scan(PhysicsWorld* physics, int graphIndex) {
    graphIndex_ = graphIndex;
    width = std::max(1, width);
    depth = std::max(1, depth);
    // The product is taken in 64 bits because two large int dimensions could overflow before the
    // comparison.
    if (static_cast<int64_t>(width) * depth > kMaxNodes) {
        Log::error("grid graph of " + std::to_string(width) + " x " + std::to_string(depth) +
                   " nodes is too large: scanned as 1 x 1");
        width = depth = 1;
    }
    // The negated comparison also catches NaN, which fails every ordering test. Later divisions by
    // nodeSize rely on this.
    if (!(nodeSize >= 0.001f) || !std::isfinite(nodeSize)) nodeSize = 1.0f;
    // Tags and penalties set by game code survive a rescan of the same size.
    bool keep = scannedWidth_ == width && scannedDepth_ == depth && !nodes_.empty();
    // Only penalty and tag are read back from the old nodes. Walkability starts again from true,
    // so a setWalkable edit does not outlive a rescan.
    std::vector<GridNode> old;
    if (keep) old.swap(nodes_);
    nodes_.assign(static_cast<size_t>(width) * depth, GridNode{});
    scannedWidth_ = width;
    scannedDepth_ = depth;

    Quaternion turn = rotationQuaternion();
    Vector3 up = turn * Vector3::up();
    float radius = collisionDiameter * nodeSize * 0.5f;
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            GridNode& n = nodes_[static_cast<size_t>(z) * width + x];
            n.x = x;
            n.z = z;
            n.index = z * width + x;
            n.graphIndex = graphIndex;
            n.penalty = keep ? old[n.index].penalty : initialPenalty;
            n.tag = keep ? old[n.index].tag : 0;
            n.position = nodeBasePosition(x, z);
            n.walkable = true;
            if (!physics) continue;
            if (heightCheck) {
                RaycastHit hit;
                Vector3 from = n.position + up * fromHeight;
                // The ray starts fromHeight above the base plane and reaches 0.01 past it, so
                // ground lying exactly on the plane is still hit. Ground further below counts as
                // no ground.
                if (physics->raycast(from, -up, hit, fromHeight + 0.01f, heightMask, QueryTriggerInteraction::Ignore)) {
                    n.position = hit.point;
                } else if (unwalkableWhenNoGround) {
                    n.walkable = false;
                    continue;
                }
            }
            if (collisionCheck && collisionMask != 0) {
                Vector3 bottom = n.position + up * (collisionOffset + radius);
                // These are the centres of the capsule's end spheres. With radius 0.5, height 2
                // and offset 0 they sit 0.5 and 1.5 above the ground. A height under twice the
                // radius makes both centres coincide, leaving a sphere.
                Vector3 top = n.position + up * (collisionOffset + std::max(radius, collisionHeight - radius));
                if (physics->checkCapsule(bottom, top, radius, collisionMask, QueryTriggerInteraction::Ignore))
                    n.walkable = false;
            }
        }
    }
    // Must come after the loop, since linking a node reads the final walkability of its
    // neighbours.
    recalculateConnections();
}

GridNode* GridGraph::node(int x, int z) {
    if (x < 0 || z < 0 || x >= scannedWidth_ || z >= scannedDepth_) return nullptr;
    return &nodes_[static_cast<size_t>(z) * scannedWidth_ + x];
}

const GridNode* GridGraph::node(int x, int z) const {
    return const_cast<GridGraph*>(this)->node(x, z);
}

void GridGraph::setWalkable(int x, int z, bool walkable) {
    if (GridNode* n = node(x, z)) {
        n->walkable = walkable;
        // Relinks the whole grid, because neighbours hold bits towards this node and diagonals
        // passing its corner depend on it too. The cost grows with the node count for each call.
        recalculateConnections();
    }
}

void GridGraph::setTag(int x, int z, uint8_t tag) {
    // Tags above 31 become 31, because the path search uses the tag as a bit position in its
    // enabled-tags mask.
    if (GridNode* n = node(x, z)) n->tag = static_cast<uint8_t>(std::min<int>(tag, 31));
}

void GridGraph::setPenalty(int x, int z, uint32_t penalty) {
    if (GridNode* n = node(x, z)) n->penalty = penalty;
}

bool GridGraph::walkableAt(int x, int z) const {
    const GridNode* n = node(x, z);
    return n && n->walkable;
}

void GridGraph::connect(GridNode& n) {
    n.connections = 0;
    if (!n.walkable) return;
    for (int d = 0; d < 4; ++d)
        if (walkableAt(n.x + kNeighbourOffsets[d][0], n.z + kNeighbourOffsets[d][1])) n.connections |= 1u << d;
    if (neighbours != 8) return;
    for (int d = 4; d < 8; ++d) {
        int dx = kNeighbourOffsets[d][0], dz = kNeighbourOffsets[d][1];
        if (!walkableAt(n.x + dx, n.z + dz)) continue;
        // The two side cells share the corner the diagonal passes. Going from (2, 2) to (3, 1)
        // they are (3, 2) and (2, 1). Even with cutCorners one of them must be walkable.
        bool sideX = walkableAt(n.x + dx, n.z), sideZ = walkableAt(n.x, n.z + dz);
        if (cutCorners ? (sideX || sideZ) : (sideX && sideZ)) n.connections |= 1u << d;
    }
}

void GridGraph::recalculateConnections() {
    for (GridNode& n : nodes_)
        connect(n);
}

Vector3 GridGraph::nodeBasePosition(int x, int z) const {
    return graphToWorld({x + 0.5f, 0.0f, z + 0.5f});
}

Vector3 GridGraph::graphToWorld(Vector3 g) const {
    // Graph x and z count nodes from the corner, while y is already in world units. With width 10
    // and nodeSize 1, the first node's centre at 0.5 lands at -4.5 from the graph's centre.
    Vector3 local{(g.x - width * 0.5f) * nodeSize, g.y, (g.z - depth * 0.5f) * nodeSize};
    return center + rotationQuaternion() * local;
}

Vector3 GridGraph::worldToGraph(Vector3 world) const {
    Vector3 local = rotationQuaternion().inverse() * (world - center);
    return {local.x / nodeSize + width * 0.5f, local.y, local.z / nodeSize + depth * 0.5f};
}

Vector3 GridGraph::closestPointOnNode(const GridNode& n, Vector3 point) const {
    Vector3 g = worldToGraph(point);
    float nodeY = worldToGraph(n.position).y;
    Vector3 clamped{std::clamp(g.x, static_cast<float>(n.x), n.x + 1.0f), nodeY,
                    std::clamp(g.z, static_cast<float>(n.z), n.z + 1.0f)};
    return graphToWorld(clamped);
}

NNInfo GridGraph::getNearest(Vector3 point, const NNConstraint& constraint, float maxDistance) const {
    NNInfo best;
    if (nodes_.empty()) return best;
    Vector3 g = worldToGraph(point);
    // A point outside the grid starts from the nearest border cell.
    int cx = std::clamp(static_cast<int>(std::floor(g.x)), 0, scannedWidth_ - 1);
    int cz = std::clamp(static_cast<int>(std::floor(g.z)), 0, scannedDepth_ - 1);
    float limit = constraint.constrainDistance ? maxDistance : std::numeric_limits<float>::infinity();
    float bestDistance = std::numeric_limits<float>::infinity();
    auto measure = [&](Vector3 a) {
        Vector3 d = a - point;
        if (constraint.distanceXZ) d.y = 0.0f;
        return d.magnitude();
    };
    auto consider = [&](int x, int z) {
        const GridNode* n = node(x, z);
        if (!n || !constraint.suitable(*n)) return;
        Vector3 p = closestPointOnNode(*n, point);
        float d = measure(p);
        // The strict comparison keeps the first node found among equally near ones. If nothing
        // qualifies, the default NNInfo is returned.
        if (d < bestDistance && d <= limit) {
            bestDistance = d;
            best.node = {graphIndex_, n->index};
            best.position = p;
        }
    };
    int maxRing = std::max(scannedWidth_, scannedDepth_);
    for (int ring = 0; ring <= maxRing; ++ring) {
        // Every node of this ring lies at least (ring - 1) node sizes from the point in the plane.
        float ringNear = std::max(0, ring - 1) * nodeSize;
        // With nodeSize 1 and a best distance of 0.8, ring 1 is still searched, as its bound is 0,
        // but ring 2 has bound 1 and ends the search.
        if (ringNear > bestDistance || ringNear > limit) break;
        if (ring == 0) {
            consider(cx, cz);
            continue;
        }
        for (int i = -ring; i <= ring; ++i) {
            consider(cx + i, cz - ring);
            consider(cx + i, cz + ring);
        }
        // The corners belong to the rows above, so the columns leave them out. Ring 1 is six cells
        // there and two here.
        for (int i = -ring + 1; i <= ring - 1; ++i) {
            consider(cx - ring, cz + i);
            consider(cx + ring, cz + i);
        }
    }
    return best;
}

}  // namespace fern
