#include "host/map/MapGridLimit.h"

#include "engine/core/SceneObject.h"
#include "engine/nav/AreaTag.h"
#include "engine/nav/Pathfinder.h"
#include "host/map/MapCast.h"
#include "host/map/MapRecords.h"

namespace fern::host {

void MapGridLimit::OnSetData(const mgd_base& data) {
    MapGridBase::OnSetData(data);
    if (const auto* limit = mapCast<mgd_limit>(data)) {
        tagName = limit->tagName;
        m_tagIndex = limit->tagIndex;
    }
    SetTag();
}

void MapGridLimit::Copy(const MapGridBase& grid) {
    MapGridBase::Copy(grid);
    const auto* limit = mapCast<MapGridLimit>(grid);
    if (!limit) return;
    tagName = limit->tagName;
    m_tagIndex = limit->m_tagIndex;
    SetTag();
}

void MapGridLimit::SetTag() {
    // Without an active pathfinding system the index only stays on the tile; the tag reaches the nodes at
    // the next scan either way.
    const Pathfinder* pathfinder = Pathfinder::active();
    if (!pathfinder || !pathfinder->isActiveAndEnabled()) return;
    if (AreaTag* area = getComponent<AreaTag>()) area->tag = m_tagIndex;
}

}  // namespace fern::host
