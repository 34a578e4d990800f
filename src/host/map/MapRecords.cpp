/*
 * Turns live map tiles into stored records. The constructor of each kind hands the tile up the
 * chain to mgd_base, then adds what its own kind stores. The tile classes read the same fields
 * back in OnSetData, so a new field needs both ends.
 */
#include "host/map/MapRecords.h"

#include "engine/core/SceneObject.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host {

namespace {

// Gives a new object even for a null side, so a record built from a tile has four non-null sides.
// Sharing the tile's pointer would let later edits of the tile reach the record.
std::shared_ptr<TransDoorInfo> freshCopy(const std::shared_ptr<TransDoorInfo>& side) {
    auto copy = std::make_shared<TransDoorInfo>();
    if (side) copy->Copy(*side);
    return copy;
}

}  // namespace

// The tile must already sit on a scene object, since the name is read through it.
mgd_base::mgd_base(const MapGridBase& grid)
    : gridName(grid.sceneObject()->name()),
      row(grid.Row),
      col(grid.Col),
      gridType(static_cast<int32_t>(grid.GridType)) {}

mgd_block::mgd_block(const MapGridBlock& grid) : mgd_sprender(grid) {}

mgd_box::mgd_box(const MapGridBox& grid) : mgd_sprender(grid), energy(grid.Energy) {}

mgd_ditch::mgd_ditch(const MapGridDitch& grid) : mgd_base(grid) {}

mgd_enemy_door::mgd_enemy_door(const MapGridEnemyDoor& grid) : mgd_sprender(grid), ob(grid.Ob) {
    auto take = [](const std::shared_ptr<EnemyDoorInfo>& side, bool& show, int32_t& id) {
        // A null side keeps the record's defaults: not shown, ID 0.
        if (!side) return;
        show = side->show;
        id = side->ID;
    };
    take(grid.Left, l_show, l_ID);
    take(grid.Right, r_show, r_ID);
    take(grid.Top, t_show, t_ID);
    take(grid.Bottom, b_show, b_ID);
}

mgd_limit::mgd_limit(const MapGridLimit& grid)
    : mgd_base(grid), tagName(grid.tagName), tagIndex(grid.m_tagIndex) {}

mgd_mine::mgd_mine(const MapGridMine& grid) : mgd_sprender(grid) {}

mgd_needle::mgd_needle(const MapGridNeedle& grid) : mgd_base(grid) {}

mgd_tnt::mgd_tnt(const MapGridTnt& grid) : mgd_sprender(grid) {}

mgd_trans_door::mgd_trans_door(const MapGridTransDoor& grid)
    : mgd_sprender(grid),
      Left(freshCopy(grid.Left)),
      Right(freshCopy(grid.Right)),
      Bottom(freshCopy(grid.Bottom)),
      Top(freshCopy(grid.Top)) {}

mgd_wall::mgd_wall(const MapGridWall& grid)
    : mgd_sprender(grid), Left(grid.Left), Top(grid.Top), Right(grid.Right), Bottom(grid.Bottom) {}

mgd_arenaslot::mgd_arenaslot(const MapGridArenaSlot& grid) : mgd_sprender(grid) {
    // The centre is stored in the b_ pair; without one, the pair stays false and 0.
    if (grid.Center) {
        b_show = grid.Center->show;
        b_ID = grid.Center->ID;
    }
}

}  // namespace fern::host
