#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace fern {

class GridGraph;

// Tags an area of the grid graphs: every node whose centre lies inside the box of `size` (local to this
// object, centred on it; only x and z count, the box stands on the ground) gets `tag` (0..31) when the
// graphs are scanned. Seekers and nearest-node queries then tell the area apart by its tag. Changing the tag
// takes effect at the next scan.
class AreaTag : public Component {
public:
    FERN_OBJECT(AreaTag, Component)

    ~AreaTag() override;

    int tag = 0;
    Vector3 size{1.0f, 1.0f, 1.0f};

    // Sets the tag of this area's nodes in the graph.
    void apply(GridGraph& graph) const;
    // What a scan does after placing the nodes: every enabled area tag, in the order they were enabled,
    // applied to the graph.
    static void applyAll(GridGraph& graph);

    void onEnable() override;
    void onDisable() override;

private:
    static std::vector<AreaTag*>& live();
};

}  // namespace fern
