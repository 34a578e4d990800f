#include "host/map/MapGridLimit.h"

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
    // The area tag lives on the pathfinding package's area-tagging component, which this build does not have
    // yet: there is no active pathfinding system, and the rule then sets nothing. The tile keeps its index
    // for the next scan to read.
}

}  // namespace fern::host
