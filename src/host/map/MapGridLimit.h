#pragma once

#include <cstdint>
#include <string>

#include "host/map/MapGridBase.h"

namespace fern::host {

// A limit area: a pathfinding area tag on its cell, set on the tile's area-tagging component.
class MapGridLimit : public MapGridBase {
public:
    FERN_OBJECT(MapGridLimit, MapGridBase)

    std::string tagName;
    int32_t m_tagIndex = 0;

    void Copy(const MapGridBase& grid) override;
    // Hands the tag index to the pathfinding package's area-tagging component on this object, when a
    // pathfinding system is active; takes effect at the next scan.
    void SetTag();

protected:
    void OnSetData(const mgd_base& data) override;
};

}  // namespace fern::host
