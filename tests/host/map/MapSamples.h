/*
 * Supplies the map tests with ready-made data. The record template fills the fields that the
 * record kinds have in common, and everyKindMap uses it to build a complete map, then sets the
 * fields special to each kind. Tests check several of these values literally, so a change here has
 * to be matched there.
 */
#pragma once

#include <memory>
#include <string>

#include "host/map/MapData.h"

namespace fern::host::test {

// Works for a record type R that has these four fields. The result is shared because the map's
// lists hold shared records.
template <class R>
std::shared_ptr<R> record(std::string name, int32_t row, int32_t col, MapConfig::GridType type) {
    auto r = std::make_shared<R>();
    r->gridName = std::move(name);
    r->row = row;
    r->col = col;
    r->gridType = static_cast<int32_t>(type);
    return r;
}

// A map with at least one record of every kind, every field away from its default, one kind (Needles)
// absent and one (Limits) present but empty.
inline std::unique_ptr<MapData> everyKindMap() {
    using G = MapConfig::GridType;
    auto data = std::make_unique<MapData>();
    data->Version = 7;
    data->MapInfo->Name = "map_12";
    data->MapInfo->GroundIndex = 3;
    data->Blocks.emplace({record<mgd_block>("gridCBlock_2_3", 2, 3, G::t_block1)});
    auto box = record<mgd_box>("box_4_5", 4, 5, G::t_box1);
    box->energy = -12;
    data->Boxes.emplace({box});
    data->Ditches.emplace({record<mgd_ditch>("gridEmpty_6_1", 6, 1, G::t_ditch1),
                           record<mgd_ditch>("gridEmpty_6_2", 6, 2, G::t_ditch1)});
    // The four side IDs differ, so a codec that mixes up two sides is noticed.
    auto door = record<mgd_enemy_door>("enemyDoor_21_5", 21, 5, G::t_door1);
    door->ob = true;
    door->l_show = true;
    door->l_ID = 1;
    door->r_ID = 2;
    door->t_show = true;
    door->t_ID = 3;
    door->b_ID = 2147483647;
    data->EnemyDoors.emplace({door});
    // Makes the list without putting a record in it, so it prints as an empty array, whereas a
    // kind never emplaced is left out.
    data->Limits.emplace();
    data->Mines.emplace({record<mgd_mine>("mine_9_9", 9, 9, G::t_mine1)});
    data->Tnts.emplace({record<mgd_tnt>("tnt_1_1", 1, 1, G::t_tnt1)});
    auto trans = record<mgd_trans_door>("transDoor_3_3", 3, 3, G::t_transDoor3);
    trans->Left->show = true;
    trans->Left->CanIn = true;
    trans->Left->TransType = 2;
    trans->Left->ID = 5;
    trans->Left->OutID = "exit \xe5\x87\xba";
    trans->Top->OutID = "b";
    data->TransDoors.emplace({trans});
    // Between them the two walls set each of the four sides exactly once.
    auto wall = record<mgd_wall>("gridWAll_10_4", 10, 4, G::t_wall2);
    wall->Left = true;
    wall->Bottom = true;
    // The empty name and the row of -1 check that neither is refused or altered on the way through
    // the codec.
    auto wall2 = record<mgd_wall>("", -1, 0, G::t_wall1);
    wall2->Top = true;
    wall2->Right = true;
    data->Walls.emplace({wall, wall2});
    auto slot = record<mgd_arenaslot>("arenaSlot_2_2", 2, 2, G::t_arenaOppSlot);
    slot->b_show = true;
    slot->b_ID = 4;
    data->Arenaslots.emplace({slot});
    return data;
}

}  // namespace fern::host::test
