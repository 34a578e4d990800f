#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/nav/GridNode.h"

namespace fern {

// Which nodes a nearest-node query may answer: walkable ones, of the given tags, on the given graphs,
// within a distance (measured in 3D or only in the XZ plane).
struct NNConstraint {
    uint32_t graphMask = 0xFFFFFFFFu;
    bool constrainWalkability = true;
    bool walkable = true;
    bool constrainTags = true;
    uint32_t tags = 0xFFFFFFFFu;
    bool constrainDistance = true;
    bool distanceXZ = false;

    bool suitable(const GridNode& node) const {
        if (constrainWalkability && node.walkable != walkable) return false;
        if (constrainTags && ((tags >> node.tag) & 1u) == 0) return false;
        return true;
    }
    static NNConstraint none() {
        NNConstraint c;
        c.constrainWalkability = false;
        c.constrainTags = false;
        c.constrainDistance = false;
        return c;
    }
};

// The answer of a nearest-node query: the node and the closest point on it (invalid node: none found).
struct NNInfo {
    NodeRef node;
    Vector3 position;
    bool found() const { return node.valid(); }
};

}  // namespace fern
