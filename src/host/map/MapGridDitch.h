#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "host/map/MapGridBase.h"

namespace fern::host {

class DitchCells;
class mgd_base;

// A ditch cell. Each of its four sides shows five pieces: piece 0 is the bank on that side, pieces 1 to 3
// fill the corner that follows the side clockwise (seen from above, top = next row, right = next column) and
// piece 4 links toward that corner. Which pieces show depends on the neighbouring ditches.
class MapGridDitch : public MapGridBase {
public:
    FERN_OBJECT(MapGridDitch, MapGridBase)

    std::vector<Ref<SceneObject>> m_left;
    std::vector<Ref<SceneObject>> m_top;
    std::vector<Ref<SceneObject>> m_right;
    std::vector<Ref<SceneObject>> m_bottom;
    // Design time: rejoin with the sibling ditches on every editor refresh.
    bool m_autioFresh = true;

    void Copy(const MapGridBase& grid) override;
    void _EditorUpdate() override;

    // Rejoins this ditch against the ditch records of a map (normally its Ditches); nothing for an empty
    // list. Builds the neighbour set for this one call: to rejoin every ditch of a map use FreshAll.
    void FreshDitches(const std::vector<std::shared_ptr<mgd_base>>& grids);
    // Rejoins this ditch against a prepared neighbour set.
    void FreshWith(const DitchCells& ditches);
    // Rejoins every ditch against one neighbour set made of the records: linear in the number of ditches.
    static void FreshAll(const std::vector<MapGridDitch*>& ditches,
                         const std::vector<std::shared_ptr<mgd_base>>& grids);
};

}  // namespace fern::host
