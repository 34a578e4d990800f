#pragma once

#include <cstdint>

namespace fern::host {

// Holds the tile-kind code of map tiles and records. The code is chosen per tile template when a map is
// designed; the host copies it and never branches on it. The numbers are stored in map data: never renumber.
class MapConfig {
public:
    enum class GridType : int32_t {
        t_none = 0,
        t_door1 = 100,
        t_ditch1 = 200,
        t_wall1 = 300,
        t_wall2 = 302,
        t_limit1 = 400,
        t_block1 = 500,
        t_transDoor1 = 600,
        t_transDoor2 = 601,
        t_transDoor3 = 602,
        t_transDoor4 = 603,
        t_neeble1 = 700,
        t_box1 = 800,
        t_tnt1 = 900,
        t_mine1 = 1000,
        t_arenaOwnSlot = 1100,
        t_arenaOppSlot = 1200,
    };
};

using GridType = MapConfig::GridType;

}  // namespace fern::host
