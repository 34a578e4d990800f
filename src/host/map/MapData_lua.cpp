/*
 * Binds the map data records, the door sides and the whole-map MapData to Lua, so that scripts can
 * build, read and change the same shared objects the host uses. Two small helpers add the
 * constructors: one without arguments, one that fills a record from a tile. Base classes are bound
 * before the records that derive from them, and MapData, whose arrays hold those records, comes
 * last. Apart from the nil tests on a few arguments, the bindings hold no logic: field access goes
 * straight to the members.
 */
#include <memory>
#include <string>

#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapData.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host {

namespace {

// Scripts make records and sides with no arguments and share them with the map data that holds them.
template <class T>
lua::Class<T>& constructible(lua::Class<T>& c) {
    // Objects are made as shared pointers, so a record stays alive while either a script or the
    // map data still holds it.
    return c.constructor([] { return std::make_shared<T>(); });
}

// A kind's record also comes from one tile of its kind: Record.new(tile) (a default record for nil).
template <class Record, class Tile>
lua::Class<Record>& fromTile(lua::Class<Record>& c) {
    // The tile comes by pointer so that nil can be told apart; the test has to precede the
    // dereference, since the record's constructor is given the tile itself.
    return c.constructor(
        [](const Tile* grid) { return grid ? std::make_shared<Record>(*grid) : std::make_shared<Record>(); });
}

// Binds a record that sits directly on mgd_base and offers scripts no fields of its own. The class
// handle is local and is not returned, so a kind with extra fields, such as mgd_limit, has to be
// bound by hand instead.
template <class Record, class Tile>
void bindRecordBase(lua_State* L, const char* name) {
    lua::Class<Record> c(L, name);
    // The word template is required because the type of c depends on Record; without it the angle
    // bracket would be parsed as a less-than sign.
    c.template base<mgd_base>();
    constructible(c);
    fromTile<Record, Tile>(c);
}

}  // namespace

// Binds in dependency order: sides and map info, then mgd_base and mgd_sprender, then the kinds,
// then MapData.
void bindMapData(lua_State* L) {
    lua::Class<EnemyDoorInfo> enemySide(L, "EnemyDoorInfo");
    constructible(enemySide)
        .field("show", &EnemyDoorInfo::show)
        .field("InFrount", &EnemyDoorInfo::InFrount)
        .field("ID", &EnemyDoorInfo::ID)
        .method("Copy", [](EnemyDoorInfo& self, const EnemyDoorInfo* other) {
            // Copying from nil leaves the side as it was instead of failing.
            if (other) self.Copy(*other);
        });
    lua::Class<TransDoorInfo> transSide(L, "TransDoorInfo");
    constructible(transSide)
        .field("show", &TransDoorInfo::show)
        .field("CanIn", &TransDoorInfo::CanIn)
        .field("TransType", &TransDoorInfo::TransType)
        .field("ID", &TransDoorInfo::ID)
        .field("OutID", &TransDoorInfo::OutID)
        .method("Copy", [](TransDoorInfo& self, const TransDoorInfo* other) {
            if (other) self.Copy(*other);
        });
    lua::Class<MapBaseInfo> info(L, "MapBaseInfo");
    constructible(info).field("Name", &MapBaseInfo::Name).field("GroundIndex", &MapBaseInfo::GroundIndex);

    // The four cell fields are bound once here; the records below reach them by naming mgd_base as
    // their base, directly or through mgd_sprender.
    lua::Class<mgd_base> base(L, "mgd_base");
    constructible(base)
        .field("gridName", &mgd_base::gridName)
        .field("row", &mgd_base::row)
        .field("col", &mgd_base::col)
        .field("gridType", &mgd_base::gridType);
    // Gets the plain constructor but none from a tile; the kinds below add their own.
    lua::Class<mgd_sprender> sprender(L, "mgd_sprender");
    constructible(sprender.base<mgd_base>());
    lua::Class<mgd_block> block(L, "mgd_block");
    // Reads from the inside out: the base is set, then the constructor without arguments, then the
    // one from a tile. Each helper hands the class handle on, so fields can be chained after it.
    fromTile<mgd_block, MapGridBlock>(constructible(block.base<mgd_sprender>()));
    lua::Class<mgd_mine> mine(L, "mgd_mine");
    fromTile<mgd_mine, MapGridMine>(constructible(mine.base<mgd_sprender>()));
    lua::Class<mgd_tnt> tnt(L, "mgd_tnt");
    fromTile<mgd_tnt, MapGridTnt>(constructible(tnt.base<mgd_sprender>()));
    bindRecordBase<mgd_ditch, MapGridDitch>(L, "mgd_ditch");
    bindRecordBase<mgd_needle, MapGridNeedle>(L, "mgd_needle");
    lua::Class<mgd_box> box(L, "mgd_box");
    fromTile<mgd_box, MapGridBox>(constructible(box.base<mgd_sprender>())).field("energy", &mgd_box::energy);
    lua::Class<mgd_enemy_door> door(L, "mgd_enemy_door");
    // The record keeps its sides flat, as a show flag and an ID for left, right, top and bottom.
    // MapGridEnemyDoor::OnSetData writes these pairs into the tile's side objects.
    fromTile<mgd_enemy_door, MapGridEnemyDoor>(constructible(door.base<mgd_sprender>()))
        .field("ob", &mgd_enemy_door::ob)
        .field("l_show", &mgd_enemy_door::l_show)
        .field("l_ID", &mgd_enemy_door::l_ID)
        .field("r_show", &mgd_enemy_door::r_show)
        .field("r_ID", &mgd_enemy_door::r_ID)
        .field("t_show", &mgd_enemy_door::t_show)
        .field("t_ID", &mgd_enemy_door::t_ID)
        .field("b_show", &mgd_enemy_door::b_show)
        .field("b_ID", &mgd_enemy_door::b_ID);
    lua::Class<mgd_limit> limit(L, "mgd_limit");
    // Derives from mgd_base, not from mgd_sprender as the other kinds with extra fields do.
    fromTile<mgd_limit, MapGridLimit>(constructible(limit.base<mgd_base>()))
        .field("tagName", &mgd_limit::tagName)
        .field("tagIndex", &mgd_limit::tagIndex);
    lua::Class<mgd_trans_door> trans(L, "mgd_trans_door");
    // Here a side is a whole object with its entry flag, type and target, not a flattened pair as
    // on the enemy door.
    fromTile<mgd_trans_door, MapGridTransDoor>(constructible(trans.base<mgd_sprender>()))
        .field("Left", &mgd_trans_door::Left)
        .field("Right", &mgd_trans_door::Right)
        .field("Bottom", &mgd_trans_door::Bottom)
        .field("Top", &mgd_trans_door::Top);
    lua::Class<mgd_wall> wall(L, "mgd_wall");
    // On a wall these names are plain flags, although a transfer door uses the same names for side
    // objects.
    fromTile<mgd_wall, MapGridWall>(constructible(wall.base<mgd_sprender>()))
        .field("Left", &mgd_wall::Left)
        .field("Top", &mgd_wall::Top)
        .field("Right", &mgd_wall::Right)
        .field("Bottom", &mgd_wall::Bottom);

    // Arena slot records reach scripts as their mgd_sprender base: their class is not bound.
    lua::Class<MapData> data(L, "MapData");
    // The eleven array names are also the keys of the JSON form, so a rename here would make
    // scripts and map sources disagree.
    constructible(data)
        .field("Version", &MapData::Version)
        .field("MapInfo", &MapData::MapInfo)
        .field("Blocks", &MapData::Blocks)
        .field("Boxes", &MapData::Boxes)
        .field("Ditches", &MapData::Ditches)
        .field("EnemyDoors", &MapData::EnemyDoors)
        .field("Limits", &MapData::Limits)
        .field("Mines", &MapData::Mines)
        .field("Needles", &MapData::Needles)
        .field("Tnts", &MapData::Tnts)
        .field("TransDoors", &MapData::TransDoors)
        .field("Walls", &MapData::Walls)
        .field("Arenaslots", &MapData::Arenaslots)
        .method("SetMapData", [](MapData& self, const std::string& name, const GameMapBehaviour* gb) {
            // A nil map behaviour is passed on as null, and the result of the call goes back to
            // the script.
            return self.SetMapData(name, gb);
        });
}

}  // namespace fern::host
