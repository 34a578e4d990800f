#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace fern {

// One cell of a grid graph. Connections are a bit per neighbour direction (see GridGraph::kNeighbourOffsets).
struct GridNode {
    Vector3 position;
    uint32_t penalty = 0;  // extra cost of entering, in thousandths of a world unit
    uint8_t tag = 0;       // area tag 0..31
    uint8_t connections = 0;
    bool walkable = true;
    int x = 0, z = 0;
    int index = 0;       // z * width + x
    int graphIndex = 0;  // of the pathfinder's graph list
};

// A node by graph and index: stays meaningful across rescans of the same graph size.
struct NodeRef {
    int graphIndex = -1;
    int nodeIndex = -1;
    bool valid() const { return graphIndex >= 0 && nodeIndex >= 0; }
    bool operator==(const NodeRef&) const = default;
};

}  // namespace fern
