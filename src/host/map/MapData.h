#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "host/map/MapRecords.h"

namespace fern::host {

class ColorGridBehaviour;
class GameMapBehaviour;

// A record array of map data: absent (no tiles of that kind) or the records in the order they were found.
// Readers treat an absent array and an empty one alike.
template <class Record>
using RecordList = std::optional<std::vector<std::shared_ptr<Record>>>;

// The stored form of one battle map: a header and one record array per tile kind. It travels in asset bundles
// under the map's name (MapDataCodec holds the byte layout); SetMapData captures a map built in a scene.
class MapData : public Object {
public:
    FERN_OBJECT(MapData, Object)

    MapData() = default;

    // Format version of the data; 1 on creation, never changed or checked by the host.
    int32_t Version = 1;
    std::shared_ptr<MapBaseInfo> MapInfo = std::make_shared<MapBaseInfo>();
    RecordList<mgd_block> Blocks;
    RecordList<mgd_box> Boxes;
    RecordList<mgd_ditch> Ditches;
    RecordList<mgd_enemy_door> EnemyDoors;
    RecordList<mgd_limit> Limits;
    RecordList<mgd_mine> Mines;
    RecordList<mgd_needle> Needles;
    RecordList<mgd_tnt> Tnts;
    RecordList<mgd_trans_door> TransDoors;
    RecordList<mgd_wall> Walls;
    RecordList<mgd_arenaslot> Arenaslots;

    // Captures the map built under `gb`: a fresh header and no tiles first; then, when the map has its
    // Functionality transform and its ColorGrid object, the header from the colour grid and one record per
    // active tile under Functionality, kind by kind. False (header reset, no tiles) without those two.
    bool SetMapData(const std::string& name, const GameMapBehaviour* gb);

    void InitMapInfo(const std::string& name, const ColorGridBehaviour& colorGrid);

    void AddData(const std::vector<MapGridEnemyDoor*>& grids);
    void AddData(const std::vector<MapGridDitch*>& grids);
    void AddData(const std::vector<MapGridBlock*>& grids);
    void AddData(const std::vector<MapGridLimit*>& grids);
    void AddData(const std::vector<MapGridWall*>& grids);
    void AddData(const std::vector<MapGridTransDoor*>& grids);
    void AddData(const std::vector<MapGridNeedle*>& grids);
    void AddData(const std::vector<MapGridBox*>& grids);
    void AddData(const std::vector<MapGridTnt*>& grids);
    void AddData(const std::vector<MapGridMine*>& grids);
    void AddData(const std::vector<MapGridArenaSlot*>& grids);

    // Every record of every kind, in the order of the fields above (for counting and walking all tiles).
    size_t recordCount() const;
};

}  // namespace fern::host
