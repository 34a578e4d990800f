/*
 * Restores and copies map tiles under a map root and checks where they land and which of their
 * parts are switched on. A tile comes either from a template, with its child parts, or bare.
 * RecoverFromData then applies a record to it, and the colour grid, when given, supplies position
 * and scale, while Copy takes the same kind of state from another tile. Whether the game counts as
 * running is state shared by all tiles: tests of design-time behaviour switch it off, and the
 * fixture's TearDown switches it back on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MapSamples.h"
#include "MapTestSupport.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host::test {
namespace {

// A wall template as map designers make them: four wall pieces, a view and a collider part (the collider
// part carries the wall's colliders on the "Wall" layer once they are added to it).
constexpr const char* kWallTemplate = R"({"format": 1, "objects": [{"name": "wall", "components": [
    {"type": "MapGridWall", "GridType": 300, "m_tTop": {"ref": "top"}, "m_tBottom": {"ref": "bottom"},
     "m_tLeft": {"ref": "left"}, "m_tRight": null,
     "m_viewRoot": [{"ref": "view"}], "m_collider": [{"ref": "collider"}]}],
    "children": [{"name": "top"}, {"name": "bottom"}, {"name": "left"}, {"name": "view"}, {"name": "collider"}]}]})";

// The tile has no references to its four markers, so the children's names t, b, l and r matter.
// InFrount is set on the left side alone, to show later that a restore keeps what the template
// gave.
constexpr const char* kDoorTemplate = R"({"format": 1, "objects": [{"name": "door", "components": [
    {"type": "MapGridEnemyDoor", "GridType": 100, "Left": {"InFrount": true},
     "m_collider": [{"ref": "collider"}]}],
    "children": [{"name": "t"}, {"name": "b"}, {"name": "l"}, {"name": "r"}, {"name": "collider"}]}]})";

// Cell positions on grids, worked out by hand from the placement rule (x = OffsetX - a (Cols - 1) / 2 +
// a (col - 1), z = OffsetZ - (a / s) (Rows - 1) / 2 + (a / s) (row - 1), s = sin tilt) with
// sin 55 deg = 0.8191520, 2.5 / 0.8191520 = 3.0519364.
struct Placement {
    // Also sets the centring: half of (rows - 1) and (cols - 1) is taken off, so the middle cell
    // of an odd grid lands on the offset itself.
    int32_t rows, cols;
    // The item size is the a of the rule above, and the tilt is in degrees. A tilt of 90 has sine
    // 1 and leaves the rows unstretched.
    float itemSize, offsetX, offsetZ, tilt;
    // Counted from 1, with (1, 1) at the lowest x and z.
    int32_t row, col;
    Vector3 position;
    Vector3 scale;  // of a base tile with DesignSize 2.5: (k, k, k / s), k = a / 2.5
};

TEST_F(MapSceneTest, TilesArePlacedOnTheirCellByTheColourGrid) {
    // The fourth case traced: x = 5 - 2 x 1 + 2 x 2 = 7, z = -1 - 2 x 1.5 + 2 x 1 = -2, scale 2 /
    // 2.5 = 0.8. In the fifth, sin 30 = 0.5 makes the row step 10, so z = -15 + 30 = 15 and the z
    // scale is 2 / 0.5 = 4.
    const Placement cases[] = {
        {21, 9, 2.5f, 0, 0, 55, 1, 1, {-10, 0, -30.519364f}, {1, 1, 1.2207746f}},
        {21, 9, 2.5f, 0, 0, 55, 21, 9, {10, 0, 30.519364f}, {1, 1, 1.2207746f}},
        {21, 9, 2.5f, 0, 0, 55, 11, 5, {0, 0, 0}, {1, 1, 1.2207746f}},
        {4, 3, 2.0f, 5, -1, 90, 2, 3, {7, 0, -2}, {0.8f, 0.8f, 0.8f}},
        {4, 3, 5.0f, 0, 0, 30, 4, 1, {-5, 0, 15}, {2, 2, 4}},
    };
    for (const Placement& c : cases) {
        colorGrid->Rows = c.rows;
        colorGrid->Cols = c.cols;
        colorGrid->ItemSizeLen = c.itemSize;
        colorGrid->OffsetX = c.offsetX;
        colorGrid->OffsetZ = c.offsetZ;
        colorGrid->CameraRotationX = c.tilt;
        // Made with row and column 0, so that a correct position can come from nowhere but the
        // record.
        auto* needle = tile<MapGridNeedle>("needle", 0, 0);
        needle->RecoverFromData(
            colorGrid, *record<mgd_needle>("needle_x", c.row, c.col, MapConfig::GridType::t_neeble1));
        const std::string what = "cell (" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")";
        expectVector(needle->transform()->localPosition(), c.position, what);
        expectVector(needle->transform()->localScale(), c.scale, what);
        EXPECT_EQ(needle->sceneObject()->name(), "needle_x");
    }
}

// Unlike the base tiles above, which scale themselves, this kind leaves its own transform at 1 and
// stretches its parts.
TEST_F(MapSceneTest, ASpriteTileScalesItsViewAndColliderPartsNotItself) {
    auto* wall = tileFrom<MapGridWall>(kWallTemplate);
    ASSERT_TRUE(wall);
    wall->RecoverFromData(colorGrid, *record<mgd_wall>("w", 3, 3, MapConfig::GridType::t_wall1));
    const float inverseSin = 1.0f / 0.8191520f;
    expectVector(wall->transform()->localScale(), {1, 1, 1}, "tile");
    // The view is stretched along its local y and the collider along z, both by 1 / sin 55, about
    // 1.2208.
    expectVector(wall->m_viewRoot[0]->localScale(), {1, inverseSin, 1}, "view");
    expectVector(wall->m_collider[0]->localScale(), {1, 1, inverseSin}, "collider");

    colorGrid->ItemSizeLen = 5.0f;
    // Stops the view from following the cell size but keeps its tilt stretch. The collider still
    // grows by 5 / 2.5 = 2.
    wall->ViewScale = false;
    // The second restore goes to the same tile: scales are worked out afresh and not multiplied
    // onto the earlier ones, which would give 2 x 1.2208 squared along z.
    wall->RecoverFromData(colorGrid, *record<mgd_wall>("w", 3, 3, MapConfig::GridType::t_wall1));
    expectVector(wall->m_viewRoot[0]->localScale(), {1, inverseSin, 1}, "view, not scaled with the cell");
    expectVector(wall->m_collider[0]->localScale(), {2, 2, 2 * inverseSin}, "collider of a double cell");
}

TEST_F(MapSceneTest, WithoutAColourGridARestoreLeavesPlacementAlone) {
    auto* box = tile<MapGridBox>("box", 1, 1);
    // Values that no cell would give, so an unwanted placement would be noticed.
    box->transform()->setLocalPosition({3, 4, 5});
    auto data = record<mgd_box>("box_7_2", 7, 2, MapConfig::GridType::t_box1);
    data->energy = 40;
    // Without a grid, the record's own fields are still taken over in full: row, column and
    // energy.
    box->RecoverFromData(nullptr, *data);
    expectVector(box->transform()->localPosition(), {3, 4, 5}, "position");
    EXPECT_EQ(box->Row, 7);
    EXPECT_EQ(box->Col, 2);
    EXPECT_EQ(box->Energy, 40);
}

TEST_F(MapSceneTest, WallPiecesStandByTheSideFlagsAndTheTemplatesKindCodeStays) {
    auto* wall = tileFrom<MapGridWall>(kWallTemplate);
    ASSERT_TRUE(wall);
    auto data = record<mgd_wall>("gridWAll_4_2", 4, 2, MapConfig::GridType::t_wall2);
    // The sides not set here stay false in the record, so the pieces for bottom and left, active
    // in the template, have to be switched off.
    data->Top = true;
    data->Right = true;  // the template has no right piece: skipped
    wall->RecoverFromData(colorGrid, *data);
    EXPECT_TRUE(wall->m_tTop->activeSelf());
    EXPECT_FALSE(wall->m_tBottom->activeSelf());
    EXPECT_FALSE(wall->m_tLeft->activeSelf());
    // The flag is stored even though there is no piece to show for it.
    EXPECT_TRUE(wall->Right);
    EXPECT_EQ(wall->GridType, MapConfig::GridType::t_wall1) << "the record's 302 is not taken";
}

// Markers are a design-time aid, whereas the collider is part of play. The two are therefore
// switched by different conditions.
TEST_F(MapSceneTest, ARunningGameNeverShowsDoorMarkersButTheCollidersFollowOb) {
    auto* door = tileFrom<MapGridEnemyDoor>(kDoorTemplate);
    ASSERT_TRUE(door);
    auto data = record<mgd_enemy_door>("enemyDoor_21_5", 21, 5, MapConfig::GridType::t_door1);
    data->ob = true;
    // All four sides ask to be shown, so a hidden marker can be explained by the running game
    // alone.
    data->l_show = data->r_show = data->t_show = data->b_show = true;
    data->t_ID = 9;
    door->RecoverFromData(colorGrid, *data);
    for (const char* marker : {"t", "b", "l", "r"})
        EXPECT_FALSE(door->transform()->find(marker)->sceneObject()->activeSelf()) << marker;
    EXPECT_TRUE(door->m_collider[0]->sceneObject()->activeSelf());
    EXPECT_EQ(door->Top->ID, 9);
    EXPECT_TRUE(door->Left->InFrount) << "InFrount is not in the record: the template's stays";

    data->ob = false;
    // Restoring the same door with ob off shows that the flag switches the collider both ways.
    door->RecoverFromData(colorGrid, *data);
    EXPECT_FALSE(door->m_collider[0]->sceneObject()->activeSelf()) << "an open door lets units through";
}

TEST_F(MapSceneTest, AtDesignTimeDoorMarkersShowTheSidesAndTilesTakeTheirEditorNames) {
    // Has to come before the editor updates, since the flag decides whether the markers may show.
    MapGridBase::SetGameRunning(false);
    auto* door = tileFrom<MapGridEnemyDoor>(kDoorTemplate);
    ASSERT_TRUE(door);
    door->Row = 3;
    door->Col = 4;
    door->Top->show = true;
    door->Right->show = true;
    // Called by hand in place of an editor. It shows the marker of each side whose flag is set,
    // hides the others and renames the object after its kind, row and column.
    door->_EditorUpdate();
    EXPECT_TRUE(door->transform()->find("t")->sceneObject()->activeSelf());
    EXPECT_TRUE(door->transform()->find("r")->sceneObject()->activeSelf());
    EXPECT_FALSE(door->transform()->find("b")->sceneObject()->activeSelf());
    EXPECT_FALSE(door->transform()->find("l")->sceneObject()->activeSelf());
    EXPECT_EQ(door->sceneObject()->name(), "enemyDoor_3_4");

    auto* wall = tileFrom<MapGridWall>(kWallTemplate);
    wall->Row = 10;
    wall->Col = 1;
    wall->_EditorUpdate();
    // The prefix belongs to the kind of tile, followed by row and column, and the records for
    // walls use the same form.
    EXPECT_EQ(wall->sceneObject()->name(), "gridWAll_10_1");

    // Outside Functionality a tile keeps its name.
    SceneObject* loose = SceneObject::create("loose");
    // This object has no parent at all, so the rename must not touch it.
    auto* mine = loose->addComponent<MapGridMine>();
    mine->_EditorUpdate();
    EXPECT_EQ(loose->name(), "loose");
}

TEST_F(MapSceneTest, TransferDoorRootsFollowTheirSidesAndArenaSlotsTheirCentre) {
    auto* trans = tile<MapGridTransDoor>("trans", 1, 1);
    // Walks three members through pointers to members and gives each a child object. The right
    // root is left null on purpose, and the loop variable hides the fixture's own root here.
    for (auto root : {&MapGridTransDoor::m_lRoot, &MapGridTransDoor::m_tRoot, &MapGridTransDoor::m_bRoot}) {
        SceneObject* part = SceneObject::create("root");
        part->transform()->setParent(trans->transform());
        trans->*root = part;
    }
    auto data = record<mgd_trans_door>("transDoor_2_2", 2, 2, MapConfig::GridType::t_transDoor1);
    data->Left->show = true;
    data->Left->OutID = "x";
    data->Right->show = true;  // no right root: skipped
    trans->RecoverFromData(colorGrid, *data);
    EXPECT_TRUE(trans->m_lRoot->activeSelf());
    EXPECT_FALSE(trans->m_tRoot->activeSelf());
    EXPECT_FALSE(trans->m_bRoot->activeSelf());
    EXPECT_EQ(trans->Left->OutID, "x");
    // Changes the record after the restore: a tile that merely pointed at the record's side would
    // now read "changed".
    data->Left->OutID = "changed";
    EXPECT_EQ(trans->Left->OutID, "x") << "the tile copies the record's sides";

    auto* slot = tile<MapGridArenaSlot>("slot", 1, 1);
    auto slotData = record<mgd_arenaslot>("arenaSlot_1_2", 1, 2, MapConfig::GridType::t_arenaOwnSlot);
    // The slot's single side is fed from the record's b_ fields, so these two values must turn up
    // in Center.
    slotData->b_show = true;
    slotData->b_ID = 6;
    slot->RecoverFromData(colorGrid, *slotData);
    EXPECT_TRUE(slot->Center->show);
    EXPECT_EQ(slot->Center->ID, 6);
}

TEST_F(MapSceneTest, LimitTilesTakeTheirTag) {
    // The tile has no area and the scene no pathfinder, and the tag fields must be stored
    // regardless.
    auto* limit = tile<MapGridLimit>("limit", 1, 1);
    auto data = record<mgd_limit>("limit_1", 8, 8, MapConfig::GridType::t_limit1);
    data->tagName = "water";
    data->tagIndex = 3;
    limit->RecoverFromData(colorGrid, *data);
    EXPECT_EQ(limit->tagName, "water");
    EXPECT_EQ(limit->m_tagIndex, 3);
}

TEST_F(MapSceneTest, CopyMakesATileLikeAnotherOfItsKind) {
    auto* from = tileFrom<MapGridEnemyDoor>(kDoorTemplate);
    auto* to = tileFrom<MapGridEnemyDoor>(kDoorTemplate);
    ASSERT_TRUE(from && to);
    // From here the source gets values that differ from the template's, so each check after the
    // copy tells a copied value from one the target already had.
    from->sceneObject()->setName("enemyDoor_5_6");
    from->Row = 5;
    from->Col = 6;
    from->DesignSize = 5.0f;
    // Sets the flag without a restore. The copy has to carry it over and bring the target's
    // collider in line with it.
    from->Ob = true;
    from->Bottom->show = true;
    from->Bottom->ID = 4;
    from->transform()->setLocalPosition({1, 2, 3});
    from->transform()->setLocalScale({2, 2, 2});
    from->transform()->setLocalEulerAngles({0, 90, 0});
    to->Copy(*from);
    EXPECT_EQ(to->sceneObject()->name(), "enemyDoor_5_6");
    EXPECT_EQ(to->Row, 5);
    EXPECT_EQ(to->Col, 6);
    EXPECT_FLOAT_EQ(to->DesignSize, 2.5f) << "the design size is the template's own";
    expectVector(to->transform()->localPosition(), {1, 2, 3}, "position");
    expectVector(to->transform()->localScale(), {1, 1, 1}, "a door's scale is reset");
    expectVector(to->transform()->localEulerAngles(), {0, 90, 0}, "rotation");
    EXPECT_TRUE(to->m_collider[0]->sceneObject()->activeSelf());
    EXPECT_EQ(to->Bottom->ID, 4);
    // Compares the pointers: with a shared side, a later edit to one door would change the other.
    EXPECT_NE(to->Bottom, from->Bottom) << "sides are copied, not shared";

    auto* box = tile<MapGridBox>("box", 1, 1);
    auto* other = tile<MapGridBox>("other", 2, 2);
    other->Energy = 12;
    other->transform()->setLocalScale({3, 3, 3});
    // The active state travels with the copy as well, so copying from a hidden tile hides the
    // target.
    other->sceneObject()->setActive(false);
    box->Copy(*other);
    EXPECT_EQ(box->Energy, 12);
    EXPECT_FALSE(box->sceneObject()->activeSelf());
    expectVector(box->transform()->localScale(), {3, 3, 3}, "a box keeps the copied scale");

    // A tile of another kind gives only the base part.
    box->Copy(*to);
    // The row comes from the door, while the energy of 12 from the earlier copy stays, because a
    // door has none to give.
    EXPECT_EQ(box->Row, 5);
    EXPECT_EQ(box->Energy, 12);
}

// No grid is passed in: the tile has to find the one belonging to the map root it stands under.
TEST_F(MapSceneTest, DesignTimePlacementFindsTheColourGridAboveTheTile) {
    auto* needle = tile<MapGridNeedle>("needle", 21, 1);
    needle->MapGridBase_freshPos();
    // The tile already has row 21 and column 1, so staying at the origin shows that the call did
    // nothing.
    expectVector(needle->transform()->localPosition(), {0, 0, 0}, "the running game does not place");
    MapGridBase::SetGameRunning(false);
    needle->MapGridBase_freshPos();
    // Column 1 gives x = -2.5 x 4 = -10. Row 21 is ten steps past the middle row, so z = 10 x
    // 3.0519364.
    expectVector(needle->transform()->localPosition(), {-10, 0, 30.519364f}, "placed at design time");
}

}  // namespace
}  // namespace fern::host::test
