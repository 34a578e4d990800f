/*
 * Checks that a scene of map tiles is captured into MapData and can be restored from it. Tests
 * place tiles under the map, call SetMapData and inspect the record lists, in which a kind without
 * active tiles is absent rather than empty. Capturing replaces what the data held before, except
 * for Version, which the caller sets. The last test closes the circle: records are restored into
 * tiles, captured again and compared as JSON with the source.
 */
#include <gtest/gtest.h>

#include <string>

#include "MapSamples.h"
#include "MapTestSupport.h"
#include "host/map/MapData.h"
#include "host/map/MapDataCodec.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host::test {
namespace {

using G = MapConfig::GridType;

class MapCaptureTest : public MapSceneTest {
protected:
    // Restores one tile per record of `data` under Functionality, as the scripts do.
    template <class Tile, class Record>
    void restore(const RecordList<Record>& list, G type) {
        // A kind that is absent from the data adds no tiles.
        if (!list) return;
        for (const auto& r : *list) {
            // The cell given here is a placeholder: RecoverFromData moves the tile to the row and
            // column of its record. The type is set by hand, as the code of the template the tile
            // is made from.
            Tile* t = tile<Tile>("t", 1, 1);
            t->GridType = type;
            t->RecoverFromData(colorGrid, *r);
        }
    }
};

TEST_F(MapCaptureTest, TwoWallsCaptureToTwoRecordsAndTenAbsentKinds) {
    colorGrid->GroundIndex = 4;
    auto* a = tile<MapGridWall>("gridWAll_1_1", 1, 1);
    a->Left = true;
    a->GridType = G::t_wall2;
    auto* b = tile<MapGridWall>("gridWAll_1_2", 1, 2);
    b->Bottom = true;
    MapData data;
    data.Version = 5;
    // Capture returns true only if it had a map to read, so the lists are not looked at before
    // this holds.
    ASSERT_TRUE(data.SetMapData("map_3", map));
    EXPECT_EQ(data.Version, 5) << "capture leaves the version alone";
    EXPECT_EQ(data.MapInfo->Name, "map_3");
    EXPECT_EQ(data.MapInfo->GroundIndex, 4);
    ASSERT_TRUE(data.Walls);
    ASSERT_EQ(data.Walls->size(), 2u);
    EXPECT_EQ(data.recordCount(), 2u);
    const mgd_wall& first = *(*data.Walls)[0];
    EXPECT_EQ(first.gridName, "gridWAll_1_1");
    // 302 is the number behind t_wall2, set on the tile above; the record stores the plain number.
    EXPECT_EQ(first.gridType, 302);
    EXPECT_TRUE(first.Left);
    EXPECT_TRUE((*data.Walls)[1]->Bottom);
    EXPECT_EQ((*data.Walls)[1]->col, 2);
    // Walls is one of eleven kinds. The other ten must have no list at all, which is not the same
    // as an empty list.
    for (bool absent : {!data.Blocks, !data.Boxes, !data.Ditches, !data.EnemyDoors, !data.Limits, !data.Mines,
                        !data.Needles, !data.Tnts, !data.TransDoors, !data.Arenaslots})
        EXPECT_TRUE(absent);
}

TEST_F(MapCaptureTest, InactiveTilesAreNotCapturedAndNestedOnesAreInSceneOrder) {
    tile<MapGridMine>("mine_a", 1, 1)->sceneObject()->setActive(false);
    auto* group = tile<MapGridBlock>("group", 2, 2);
    SceneObject* nested = SceneObject::create("nested");
    // The nested tile hangs below another tile instead of directly under the map's tile root.
    // Capture goes depth first, so it comes after its parent "group" and before the later sibling
    // "after".
    nested->transform()->setParent(group->transform());
    nested->addComponent<MapGridBlock>()->Row = 9;
    tile<MapGridBlock>("after", 3, 3);
    MapData data;
    ASSERT_TRUE(data.SetMapData("m", map));
    EXPECT_FALSE(data.Mines);
    ASSERT_EQ(data.Blocks->size(), 3u);
    EXPECT_EQ((*data.Blocks)[0]->gridName, "group");
    EXPECT_EQ((*data.Blocks)[1]->gridName, "nested");
    EXPECT_EQ((*data.Blocks)[2]->gridName, "after");
}

TEST_F(MapCaptureTest, CapturingAgainReplacesEveryKind) {
    auto* mine = tile<MapGridMine>("mine", 1, 1);
    MapData data;
    ASSERT_TRUE(data.SetMapData("m", map));
    EXPECT_TRUE(data.Mines);
    // The same mine is now inactive, so the second capture finds none and must drop the list left
    // by the first.
    mine->sceneObject()->setActive(false);
    tile<MapGridTnt>("tnt", 1, 2);
    ASSERT_TRUE(data.SetMapData("again", map));
    EXPECT_FALSE(data.Mines) << "a kind present the first time and absent the second ends absent";
    EXPECT_EQ(data.Tnts->size(), 1u);
    EXPECT_EQ(data.MapInfo->Name, "again");
}

TEST_F(MapCaptureTest, WithoutFunctionalityOrColourGridTheAssetIsResetAndFalse) {
    tile<MapGridMine>("mine", 1, 1);
    MapData data;
    // Old contents are put in first, so the checks below show a real reset: an empty name, ground
    // index 1 and no walls. The mine in the scene is not captured either, as the count of 0 shows.
    data.MapInfo->Name = "old";
    data.Walls.emplace();
    map->ColorGrid = nullptr;
    EXPECT_FALSE(data.SetMapData("m", map));
    EXPECT_EQ(data.MapInfo->Name, "");
    EXPECT_EQ(data.MapInfo->GroundIndex, 1);
    EXPECT_FALSE(data.Walls);
    EXPECT_EQ(data.recordCount(), 0u);
    EXPECT_FALSE(data.SetMapData("m", nullptr));
}

TEST_F(MapCaptureTest, TransferDoorRecordsOwnTheirSides) {
    auto* door = tile<MapGridTransDoor>("transDoor_1_1", 1, 1);
    door->Top->show = true;
    door->Top->OutID = "north";
    MapData data;
    ASSERT_TRUE(data.SetMapData("m", map));
    const mgd_trans_door& r = *(*data.TransDoors)[0];
    // The door is changed after the capture. If the record shared the door's side objects, the
    // stored "north" and the shown flag would change with it.
    door->Top->OutID = "changed";
    door->Top->show = false;
    EXPECT_EQ(r.Top->OutID, "north");
    EXPECT_TRUE(r.Top->show);
    EXPECT_NE(r.Top, door->Top);
}

TEST_F(MapCaptureTest, AnEnemyDoorsInFrountDoesNotSurviveCaptureAndRestore) {
    auto* door = tile<MapGridEnemyDoor>("enemyDoor_1_1", 1, 1);
    door->Left->show = true;
    door->Left->InFrount = true;
    door->Left->ID = 8;
    MapData data;
    ASSERT_TRUE(data.SetMapData("m", map));
    // A new tile starts with its own defaults, so the ID 8 and the shown flag can only come from
    // the record, while InFrount is back to false.
    auto* restored = tile<MapGridEnemyDoor>("fresh", 5, 5);
    restored->RecoverFromData(colorGrid, *(*data.EnemyDoors)[0]);
    EXPECT_TRUE(restored->Left->show);
    EXPECT_EQ(restored->Left->ID, 8);
    EXPECT_FALSE(restored->Left->InFrount);
}

// A map with every kind, restored into tiles and captured again, comes back as it was.
TEST_F(MapCaptureTest, ABuiltSceneCapturesToItsSourceData) {
    auto source = everyKindMap();
    // The sample map has an empty limit list and no needles. Both get a record, so that each of
    // the eleven kinds takes part and none is compared as empty against absent.
    source->Limits.emplace({record<mgd_limit>("limit_7_7", 7, 7, G::t_limit1)});
    (*source->Limits)[0]->tagName = "sand";
    (*source->Limits)[0]->tagIndex = 2;
    source->Needles.emplace({record<mgd_needle>("needle_3_8", 3, 8, G::t_neeble1)});
    // Capture reads the ground index from the colour grid, not from the tiles, so it has to be
    // carried over by hand.
    colorGrid->GroundIndex = source->MapInfo->GroundIndex;
    // Each kind's template code: the records carry the same codes.
    restore<MapGridEnemyDoor>(source->EnemyDoors, G::t_door1);
    restore<MapGridDitch>(source->Ditches, G::t_ditch1);
    restore<MapGridBlock>(source->Blocks, G::t_block1);
    restore<MapGridLimit>(source->Limits, G::t_limit1);
    restore<MapGridWall>(source->Walls, G::t_wall2);
    restore<MapGridTransDoor>(source->TransDoors, G::t_transDoor3);
    restore<MapGridNeedle>(source->Needles, G::t_neeble1);
    restore<MapGridBox>(source->Boxes, G::t_box1);
    restore<MapGridTnt>(source->Tnts, G::t_tnt1);
    restore<MapGridMine>(source->Mines, G::t_mine1);
    restore<MapGridArenaSlot>(source->Arenaslots, G::t_arenaOppSlot);
    // The second wall's template is the first variant.
    for (int i = 0; i < map->Functionality->childCount(); ++i) {
        // The second wall of the sample is the one at row -1. Every wall was restored as t_wall2,
        // so its type is put right before the capture; otherwise the codes would differ.
        auto* wall = map->Functionality->child(i)->sceneObject()->getComponent<MapGridWall>();
        if (wall && wall->Row == -1) wall->GridType = G::t_wall1;
    }
    MapData captured;
    // Capture does not touch Version, so it is copied to keep the comparison equal.
    captured.Version = source->Version;
    ASSERT_TRUE(captured.SetMapData(source->MapInfo->Name, map));
    // Indented output puts the fields on separate lines, so a failure shows which one differs. The
    // order of the records counts as well.
    EXPECT_EQ(MapDataCodec::ToJson(captured).dump(2), MapDataCodec::ToJson(*source).dump(2));
}

}  // namespace
}  // namespace fern::host::test
