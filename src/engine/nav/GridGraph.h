#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/nav/GridNode.h"
#include "engine/nav/MovementPlane.h"
#include "engine/nav/NNConstraint.h"

namespace fern {

class PhysicsWorld;

// A rectangular graph of width x depth square nodes of nodeSize, centred on `center` and turned by
// `rotation` (Euler degrees). A scan places every node on the ground (a ray down against heightMask) and marks
// it unwalkable where the physics overlap test (a capsule of collisionDiameter x collisionHeight, in node
// sizes and world units) meets a collider of collisionMask; then it connects walkable neighbours, 4 or 8 of
// them (diagonals only past corners both sides of which are walkable, unless cutCorners). Tags and penalties
// per node are kept across scans of the same size.
class GridGraph : public Component {
public:
    FERN_OBJECT(GridGraph, Component)

    // Neighbour directions: the four sides (-z, +x, +z, -x), then the diagonals.
    static constexpr std::array<std::array<int, 2>, 8> kNeighbourOffsets{
        {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};

    // More nodes than this are refused (a scan then makes a single node).
    static constexpr int64_t kMaxNodes = 16 * 1024 * 1024;

    int width = 10;
    int depth = 10;
    float nodeSize = 1.0f;
    Vector3 center;
    Vector3 rotation;  // Euler degrees
    int neighbours = 8;  // 4 or 8
    bool cutCorners = false;
    uint32_t initialPenalty = 0;

    bool collisionCheck = true;
    float collisionDiameter = 1.0f;  // in node sizes
    float collisionHeight = 2.0f;
    float collisionOffset = 0.0f;
    int collisionMask = 0;

    bool heightCheck = true;
    float fromHeight = 100.0f;
    int heightMask = -1;
    bool unwalkableWhenNoGround = true;

    // Places, tests and connects every node. Needs a physics world for the tests (without one the nodes stay
    // flat and walkable).
    void scan(PhysicsWorld* physics, int graphIndex);
    bool scanned() const { return !nodes_.empty(); }
    int graphIndex() const { return graphIndex_; }

    const std::vector<GridNode>& nodes() const { return nodes_; }
    GridNode* node(int x, int z);
    const GridNode* node(int x, int z) const;
    GridNode* nodeAt(int index) { return index >= 0 && index < static_cast<int>(nodes_.size()) ? &nodes_[index] : nullptr; }

    // Editing nodes between scans (connections follow at once).
    void setWalkable(int x, int z, bool walkable);
    void setTag(int x, int z, uint8_t tag);
    void setPenalty(int x, int z, uint32_t penalty);
    void recalculateConnections();

    // Graph space: x and z in node units from the graph's corner, y up along the graph's normal.
    Vector3 worldToGraph(Vector3 world) const;
    Vector3 graphToWorld(Vector3 graph) const;
    // The centre of node (x, z) before the height test.
    Vector3 nodeBasePosition(int x, int z) const;
    MovementPlane movementPlane() const { return MovementPlane(rotationQuaternion()); }
    Quaternion rotationQuaternion() const { return Quaternion::euler(rotation); }

    // The nearest suitable node within maxDistance of `point`, and the closest point on it.
    NNInfo getNearest(Vector3 point, const NNConstraint& constraint, float maxDistance) const;
    // The point clamped onto the node's square, at the node's height.
    Vector3 closestPointOnNode(const GridNode& node, Vector3 point) const;

    bool connected(const GridNode& node, int direction) const { return (node.connections >> direction) & 1u; }

private:
    void connect(GridNode& node);
    bool walkableAt(int x, int z) const;

    std::vector<GridNode> nodes_;
    int scannedWidth_ = 0;
    int scannedDepth_ = 0;
    int graphIndex_ = 0;
};

}  // namespace fern
