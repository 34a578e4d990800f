#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace fern {

class GridGraph;

// Tags an area of the grid graphs: every node whose centre lies inside the box of `size` (local to this
// object, centred on it; only x and z count, the box stands on the ground) gets `tag` (0..31) when the
// graphs are scanned. Seekers and nearest-node queries then tell the area apart by its tag. Changing the tag,
// moving the area or removing it takes effect at the next scan: each scan first gives the nodes the areas
// tagged last time (and nobody changed since) their tags from before, so tags set otherwise come back.
class AreaTag : public Component {
public:
    FERN_OBJECT(AreaTag, Component)

    ~AreaTag() override;

    // One node's tag as an area set it, for taking it back at the next scan.
    struct Change {
        int node;
        uint8_t before;
        uint8_t applied;
    };

    int tag = 0;
    Vector3 size{1.0f, 1.0f, 1.0f};

    // What a scan does after placing the nodes: the last scan's area tags taken back, then every enabled
    // area tag, in the order they were enabled, applied to the graph.
    static void applyAll(GridGraph& graph);

    void onEnable() override;
    void onDisable() override;

private:
    // Sets the tag of this area's nodes, noting each change.
    void apply(GridGraph& graph, std::vector<Change>& changes) const;
    static std::vector<AreaTag*>& live();
};

}  // namespace fern
