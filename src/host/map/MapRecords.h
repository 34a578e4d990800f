#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "host/map/DoorInfo.h"
#include "host/map/MapConfig.h"

namespace fern::host {

class MapGridBase;
class MapGridArenaSlot;
class MapGridBlock;
class MapGridBox;
class MapGridDitch;
class MapGridEnemyDoor;
class MapGridLimit;
class MapGridMine;
class MapGridNeedle;
class MapGridTnt;
class MapGridTransDoor;
class MapGridWall;

// The map header.
class MapBaseInfo : public Object {
public:
    FERN_OBJECT(MapBaseInfo, Object)

    std::string Name;
    int32_t GroundIndex = 1;
};

// The stored form of one tile. Records are plain values with no link back to scene objects; the record tree
// mirrors the tile tree one for one. A record made from a tile copies the tile's state at that moment.
class mgd_base : public Object {
public:
    FERN_OBJECT(mgd_base, Object)

    mgd_base() = default;
    // The base part: the tile's scene object name, its kind code, row and column.
    explicit mgd_base(const MapGridBase& grid);

    std::string gridName;
    int32_t row = 0;
    int32_t col = 0;
    int32_t gridType = 0;
};

// Base of the kinds whose tiles have a visible view.
class mgd_sprender : public mgd_base {
public:
    FERN_OBJECT(mgd_sprender, mgd_base)
    using mgd_base::mgd_base;
};

class mgd_block : public mgd_sprender {
public:
    FERN_OBJECT(mgd_block, mgd_sprender)
    mgd_block() = default;
    explicit mgd_block(const MapGridBlock& grid);
};

class mgd_box : public mgd_sprender {
public:
    FERN_OBJECT(mgd_box, mgd_sprender)
    mgd_box() = default;
    explicit mgd_box(const MapGridBox& grid);

    int32_t energy = 0;
};

class mgd_ditch : public mgd_base {
public:
    FERN_OBJECT(mgd_ditch, mgd_base)
    mgd_ditch() = default;
    explicit mgd_ditch(const MapGridDitch& grid);
};

class mgd_enemy_door : public mgd_sprender {
public:
    FERN_OBJECT(mgd_enemy_door, mgd_sprender)
    mgd_enemy_door() = default;
    explicit mgd_enemy_door(const MapGridEnemyDoor& grid);

    bool ob = false;
    bool l_show = false;
    int32_t l_ID = 0;
    bool r_show = false;
    int32_t r_ID = 0;
    bool t_show = false;
    int32_t t_ID = 0;
    bool b_show = false;
    int32_t b_ID = 0;
};

class mgd_limit : public mgd_base {
public:
    FERN_OBJECT(mgd_limit, mgd_base)
    mgd_limit() = default;
    explicit mgd_limit(const MapGridLimit& grid);

    std::string tagName;
    int32_t tagIndex = 0;
};

class mgd_mine : public mgd_sprender {
public:
    FERN_OBJECT(mgd_mine, mgd_sprender)
    mgd_mine() = default;
    explicit mgd_mine(const MapGridMine& grid);
};

class mgd_needle : public mgd_base {
public:
    FERN_OBJECT(mgd_needle, mgd_base)
    mgd_needle() = default;
    explicit mgd_needle(const MapGridNeedle& grid);
};

class mgd_tnt : public mgd_sprender {
public:
    FERN_OBJECT(mgd_tnt, mgd_sprender)
    mgd_tnt() = default;
    explicit mgd_tnt(const MapGridTnt& grid);
};

// Owns its four sides from the start; a record made from a tile owns fresh copies of the tile's sides.
class mgd_trans_door : public mgd_sprender {
public:
    FERN_OBJECT(mgd_trans_door, mgd_sprender)
    mgd_trans_door() = default;
    explicit mgd_trans_door(const MapGridTransDoor& grid);

    std::shared_ptr<TransDoorInfo> Left = std::make_shared<TransDoorInfo>();
    std::shared_ptr<TransDoorInfo> Right = std::make_shared<TransDoorInfo>();
    std::shared_ptr<TransDoorInfo> Bottom = std::make_shared<TransDoorInfo>();
    std::shared_ptr<TransDoorInfo> Top = std::make_shared<TransDoorInfo>();
};

class mgd_wall : public mgd_sprender {
public:
    FERN_OBJECT(mgd_wall, mgd_sprender)
    mgd_wall() = default;
    explicit mgd_wall(const MapGridWall& grid);

    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
};

// Not visible to scripts as its own class: they see arena slot records through mgd_sprender.
class mgd_arenaslot : public mgd_sprender {
public:
    FERN_OBJECT(mgd_arenaslot, mgd_sprender)
    mgd_arenaslot() = default;
    explicit mgd_arenaslot(const MapGridArenaSlot& grid);

    bool b_show = false;
    int32_t b_ID = 0;
};

}  // namespace fern::host
