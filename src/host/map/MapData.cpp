/*
 * Captures a map standing in a scene as plain records that can be stored. SetMapData empties the
 * object, reads the header from the colour grid, then gathers the active tiles kind by kind and
 * hands each batch to the AddData overload chosen by its pointer type. Each overload replaces the
 * one list it serves, so calling it twice keeps only the second batch.
 */
#include "host/map/MapData.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host {

namespace {

// The tiles of one kind among the active descendants of `root`, in depth-first scene order.
template <class Tile>
std::vector<Tile*> activeTilesUnder(Transform& root) {
    // The search starts at the children, so a tile component on `root` itself is not captured.
    std::vector<Tile*> tiles;
    for (int i = 0; i < root.childCount(); ++i) {
        for (Component* c : root.child(i)->sceneObject()->getComponentsInChildren(Tile::staticType(), false))
            tiles.push_back(static_cast<Tile*>(c));
    }
    return tiles;
}

// Replaces `list` with one record per tile, each built by the record's constructor from the tile.
// No tiles make the list absent rather than empty, which ByteWriter stores as one 0 byte instead
// of a 1 and a four-byte count.
template <class Record, class Tile>
void fillRecords(RecordList<Record>& list, const std::vector<Tile*>& grids) {
    if (grids.empty()) {
        list.reset();
        return;
    }
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(grids.size());
    for (const Tile* grid : grids)
        records.push_back(std::make_shared<Record>(*grid));
    list = std::move(records);
}

template <class Record>
size_t countOf(const RecordList<Record>& list) {
    return list ? list->size() : 0;
}

}  // namespace

bool MapData::SetMapData(const std::string& name, const GameMapBehaviour* gb) {
    // Everything is cleared before the check below, so a failed capture cannot leave tiles of an
    // earlier map behind. Version keeps its value.
    MapInfo = std::make_shared<MapBaseInfo>();
    Blocks.reset();
    Boxes.reset();
    Ditches.reset();
    EnemyDoors.reset();
    Limits.reset();
    Mines.reset();
    Needles.reset();
    Tnts.reset();
    TransDoors.reset();
    Walls.reset();
    Arenaslots.reset();
    if (!gb || !gb->Functionality || !gb->ColorGrid) return false;
    // A ColorGrid object without this component leaves the header blank, yet the tiles are still
    // captured and the result is true.
    if (const auto* colorGrid = gb->ColorGrid->getComponent<ColorGridBehaviour>())
        InitMapInfo(name, *colorGrid);
    Transform& root = *gb->Functionality;
    // Each call fills its own list, so their order does not affect the stored form.
    AddData(activeTilesUnder<MapGridEnemyDoor>(root));
    AddData(activeTilesUnder<MapGridDitch>(root));
    AddData(activeTilesUnder<MapGridBlock>(root));
    AddData(activeTilesUnder<MapGridLimit>(root));
    AddData(activeTilesUnder<MapGridWall>(root));
    AddData(activeTilesUnder<MapGridTransDoor>(root));
    AddData(activeTilesUnder<MapGridNeedle>(root));
    AddData(activeTilesUnder<MapGridBox>(root));
    AddData(activeTilesUnder<MapGridTnt>(root));
    AddData(activeTilesUnder<MapGridMine>(root));
    AddData(activeTilesUnder<MapGridArenaSlot>(root));
    return true;
}

void MapData::InitMapInfo(const std::string& name, const ColorGridBehaviour& colorGrid) {
    // Makes a new header object, so one still held elsewhere through the old pointer is not
    // altered.
    MapInfo = std::make_shared<MapBaseInfo>();
    MapInfo->Name = name;
    MapInfo->GroundIndex = colorGrid.GroundIndex;
}

void MapData::AddData(const std::vector<MapGridEnemyDoor*>& grids) {
    fillRecords(EnemyDoors, grids);
}
void MapData::AddData(const std::vector<MapGridDitch*>& grids) {
    fillRecords(Ditches, grids);
}
void MapData::AddData(const std::vector<MapGridBlock*>& grids) {
    fillRecords(Blocks, grids);
}
void MapData::AddData(const std::vector<MapGridLimit*>& grids) {
    fillRecords(Limits, grids);
}
void MapData::AddData(const std::vector<MapGridWall*>& grids) {
    fillRecords(Walls, grids);
}
void MapData::AddData(const std::vector<MapGridTransDoor*>& grids) {
    fillRecords(TransDoors, grids);
}
void MapData::AddData(const std::vector<MapGridNeedle*>& grids) {
    fillRecords(Needles, grids);
}
void MapData::AddData(const std::vector<MapGridBox*>& grids) {
    fillRecords(Boxes, grids);
}
void MapData::AddData(const std::vector<MapGridTnt*>& grids) {
    fillRecords(Tnts, grids);
}
void MapData::AddData(const std::vector<MapGridMine*>& grids) {
    fillRecords(Mines, grids);
}
void MapData::AddData(const std::vector<MapGridArenaSlot*>& grids) {
    fillRecords(Arenaslots, grids);
}

// A null entry counts too, matching the codec's writers, which store a blank record in its place.
size_t MapData::recordCount() const {
    return countOf(Blocks) + countOf(Boxes) + countOf(Ditches) + countOf(EnemyDoors) + countOf(Limits) +
           countOf(Mines) + countOf(Needles) + countOf(Tnts) + countOf(TransDoors) + countOf(Walls) +
           countOf(Arenaslots);
}

}  // namespace fern::host
