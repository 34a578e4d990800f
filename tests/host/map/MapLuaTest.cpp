/*
 * Runs Lua scripts against the map bindings: making and sharing records, loading map data from an
 * asset bundle, restoring tiles from records, capturing a scene and driving the scene parts. Each
 * test runs a script that leaves its results in Lua globals, then reads them back from C++ with
 * eval, so a name the checks need must not be declared local in the script. The tests that load
 * from a bundle call giveNode first, which sets the global node. The fixture keeps ownership of
 * that node.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MapSamples.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/lua/Stack.h"
#include "host/HostBindings.h"
#include "host/map/MapDataCodec.h"
#include "host/update/ABNode.h"
#include "support/RenderedLua.h"

namespace fern::host::test {
namespace {

// Scripts against the map classes, the tiles and an asset bundle node holding map data.
class MapLuaTest : public lua::test::RenderedLuaTest {
protected:
    // The base fixture goes first because both binding calls register into its Lua state L.
    void SetUp() override {
        RenderedLuaTest::SetUp();
        bindResourceManager(L);
        registerMapBindings(L);
    }
    // The node goes before the base fixture is torn down. The Lua global still names it at that
    // point, so no script may use it after the reset.
    void TearDown() override {
        node.reset();
        RenderedLuaTest::TearDown();
    }

    // Hands scripts a node over a bundle with the sample map "map_12" and a damaged map "broken".
    void giveNode() {
        // The bundle is written and read back wholly in memory. The name given to loadFromMemory
        // is the one that later appears in the node's log messages.
        AssetBundleWriter writer;
        ASSERT_TRUE(writer.add("map_12", AssetType::MapData, MapDataCodec::ToBytes(*everyKindMap()), true));
        // Five bytes in all: four letters and one more byte. Reading on from offset 4 runs out of
        // data, which is the "at byte 4: truncated" that the load test looks for in the log.
        ASSERT_TRUE(writer.add("broken", AssetType::MapData, std::string_view("FWMD\x01")));
        AssetBundleLoad load = AssetBundle::loadFromMemory(writer.toBytes(), "demo_maps.ab");
        ASSERT_TRUE(load) << load.error;
        // The bundle is moved into the node, so load.bundle must not be used after this line.
        node = std::make_unique<Game::ABNode>(std::move(load.bundle));
        lua::Stack<Game::ABNode*>::push(L, node.get());
        lua_setglobal(L, "node");
    }

    // Stays empty in tests that don't call giveNode.
    std::unique_ptr<Game::ABNode> node;
};

TEST_F(MapLuaTest, EveryBoundClassIsMadeWithNoArgumentsWithItsDefaults) {
    run(R"(
        names = {"MapData", "MapBaseInfo", "EnemyDoorInfo", "TransDoorInfo", "mgd_base", "mgd_sprender", "mgd_block",
                 "mgd_box", "mgd_ditch", "mgd_enemy_door", "mgd_limit", "mgd_mine", "mgd_needle", "mgd_tnt",
                 "mgd_trans_door", "mgd_wall"}
        made = 0
        for _, name in ipairs(names) do if _G[name].new() ~= nil then made = made + 1 end end
        data = MapData.new()
        door = mgd_trans_door.new()
    )");
    // One for each entry in names, so a class added to that list needs this number raised too.
    EXPECT_EQ(eval<int>("made"), 16);
    EXPECT_EQ(eval<int>("data.Version"), 1);
    EXPECT_EQ(eval<int>("data.MapInfo.GroundIndex"), 1);
    EXPECT_EQ(eval<std::string>("data.MapInfo.Name"), "");
    EXPECT_TRUE(eval<bool>("data.Walls == nil and data.Arenaslots == nil"));
    // The sides exist as soon as the door is made, and top and bottom are two separate objects, so
    // a script can fill one without touching the other. An unset OutID reads as an empty string,
    // not nil.
    EXPECT_TRUE(eval<bool>("door.Left ~= nil and door.Top ~= door.Bottom and door.Right.OutID == ''"));
    EXPECT_EQ(eval<std::string>("mgd_limit.new().tagName"), "");
    EXPECT_TRUE(eval<bool>("mgd_arenaslot == nil and MapConfig == nil"))
        << "arena slot records and the kind codes are not script classes";
}

TEST_F(MapLuaTest, ScriptsFillMapDataAndCopySides) {
    run(R"(
        data = MapData.new()
        local wall = mgd_wall.new()
        wall.gridName = "gridWAll_2_3"; wall.row = 2; wall.col = 3; wall.gridType = 300; wall.Top = true
        data.Walls = {wall, mgd_wall.new()}
        data.Walls[1].Left = true
        a = EnemyDoorInfo.new(); a.show = true; a.InFrount = true; a.ID = 5
        b = EnemyDoorInfo.new(); b:Copy(a)
        t = TransDoorInfo.new(); t.OutID = "x"; t.TransType = 3
        u = TransDoorInfo.new(); u:Copy(t)
        data.Walls = data.Walls
    )");
    // The script's last line assigns the list to itself. Both records have to survive that, so the
    // setter can't lose the old contents before it has read the new ones.
    EXPECT_EQ(eval<int>("#data.Walls"), 2);
    EXPECT_TRUE(eval<bool>("data.Walls[1].Top and data.Walls[1].Left"))
        << "records are shared: changing one read from the list changes the list's";
    // Copy fills an object that already exists, and b and u were made with defaults, so the values
    // seen here can only have come from a and t.
    EXPECT_TRUE(eval<bool>("b.show and b.InFrount and b.ID == 5 and u.OutID == 'x' and u.TransType == 3"));
    // Assigning nil takes the whole kind away again, which is different from leaving an empty
    // list.
    run("data.Walls = nil");
    EXPECT_TRUE(eval<bool>("data.Walls == nil"));
}

TEST_F(MapLuaTest, ANodeLoadsMapDataDecodedAndOnlyOnce) {
    giveNode();
    run(R"(
        map = node:LoadMapData("map_12")
        again = node:LoadMapData("map_12")
        typed = node:Load("map_12", "MapData")
        broken = node:LoadMapData("broken")
        missing = node:LoadMapData("map_99")
    )");
    // Loading the same name twice gives the same object, and so does the general Load with the
    // type name. A script that changes a loaded map therefore changes what later loads return.
    EXPECT_TRUE(eval<bool>("map ~= nil and map == again and map == typed"));
    EXPECT_EQ(eval<std::string>("map.MapInfo.Name"), "map_12");
    EXPECT_EQ(eval<int>("#map.Walls"), 2);
    // The largest 32-bit signed value, so the number has to pass through the bytes and into Lua
    // without loss.
    EXPECT_EQ(eval<int>("map.EnemyDoors[1].b_ID"), 2147483647);
    EXPECT_EQ(eval<std::string>("map.TransDoors[1].Left.OutID"), "exit \xe5\x87\xba");
    EXPECT_TRUE(eval<bool>("map.Needles == nil"));
    EXPECT_EQ(eval<std::string>("map.Arenaslots[1].gridName"), "arenaSlot_2_2") << "seen through its base";
    EXPECT_TRUE(eval<bool>("broken == nil and missing == nil"));
    // A damaged map gives the script nil instead of an error, and the log names the bundle, the
    // asset and the byte where decoding stopped.
    EXPECT_TRUE(log.contains("ABNode.LoadMapData: demo_maps.ab:broken: map data at byte 4: truncated"));
    // The map was loaded successfully before the release, so nil afterwards shows that the node
    // doesn't go on answering from its earlier result.
    run(R"(node:ReleaseAB(true); after = node:LoadMapData("map_12"))");
    EXPECT_TRUE(eval<bool>("after == nil"));
}

TEST_F(MapLuaTest, ScriptsRestoreTilesFromRecordsAndJoinDitches) {
    run(R"(
        local gridObject = SceneObject.new("ColorGrid")
        grid = gridObject:AddComponent("ColorGridBehaviour")
        local function ditch(row, col)
            local o = SceneObject.new("ditch")
            local d = o:AddComponent("MapGridDitch")
            local sides = {}
            for _, side in ipairs({"m_left", "m_top", "m_right", "m_bottom"}) do
                local pieces = {}
                for i = 1, 5 do
                    local p = SceneObject.new(side .. i)
                    p.transform:SetParent(o.transform)
                    pieces[i] = p
                end
                d[side] = pieces
            end
            local r = mgd_ditch.new(); r.row = row; r.col = col; r.gridName = "gridEmpty_" .. row .. "_" .. col
            d:RecoverFromData(grid, r)
            return d, r
        end
        a, ra = ditch(1, 1)
        b, rb = ditch(1, 2)
        MapGridDitch.FreshAll({a, b}, {ra, rb})
        b:FreshDitches({ra, rb})
        b:FreshDitches(nil)
        local data = MapData.new()
        data.Ditches = {ra, rb}
        a:FreshDitches(data.Ditches)
        wallObject = SceneObject.new("wall")
        wall = wallObject:AddComponent("MapGridWall")
        local w = mgd_wall.new(); w.row = 21; w.col = 9; w.gridName = "gridWAll_21_9"
        wall:RecoverFromData(grid, w)
        copy = SceneObject.new("copy"):AddComponent("MapGridWall")
        copy:Copy(wall)
        wall.Top = true
        record = mgd_wall.new(wall)
        ditchRecord = mgd_ditch.new(b)
        blank = mgd_wall.new(nil)
    )");
    // Top was set on the tile after RecoverFromData, so the record has to be read from the tile's
    // current state and not from the record it was restored from.
    EXPECT_TRUE(eval<bool>("record.Top and record.row == 21 and record.gridName == 'gridWAll_21_9'"))
        << "a record made from a tile";
    // Passing nil to the constructor gives a default record, with row 0.
    EXPECT_TRUE(eval<bool>("ditchRecord.col == 2 and blank.row == 0"));
    // Ditch a is at row 1, column 1 and b at row 1, column 2, so a's right side faces b. On that
    // joined side the first piece is hidden and the fifth is shown.
    EXPECT_TRUE(eval<bool>("not a.m_right[1].activeSelf and a.m_right[5].activeSelf"));
    // The object was created as "ditch"; restoring it from a record renames it to the record's
    // gridName.
    EXPECT_EQ(eval<std::string>("b.sceneObject.name"), "gridEmpty_1_2");
    // Rows lie 2.5 / sin 55 = 3.0519364 apart and row 11 is at z = 0, so row 21 is at 10 x
    // 3.0519364.
    EXPECT_NEAR(eval<float>("wall.transform.localPosition.z"), 30.519364f, 1e-3f);
    EXPECT_EQ(eval<int>("copy.Row"), 21);
    EXPECT_EQ(eval<std::string>("copy.sceneObject.name"), "gridWAll_21_9");
    EXPECT_EQ(errorOf("wall:RecoverFromData(grid, nil)"), "") << "a missing record is logged, not raised";
    EXPECT_TRUE(log.contains("MapGridBase.RecoverFromData: no record for gridWAll_21_9"));
}

// Builds the smallest scene that SetMapData is given here: a map root pointing at its grid and at
// a parent for the functional tiles, with one mine below it.
TEST_F(MapLuaTest, CaptureFromScripts) {
    run(R"(
        local root = SceneObject.new("Map")
        gb = root:AddComponent("GameMapBehaviour")
        local gridObject = SceneObject.new("ColorGrid")
        gridObject.transform:SetParent(root.transform)
        local grid = gridObject:AddComponent("ColorGridBehaviour")
        grid.GroundIndex = 6
        local f = SceneObject.new("Functionality")
        f.transform:SetParent(root.transform)
        gb.ColorGrid = gridObject
        gb.Functionality = f.transform
        local mine = SceneObject.new("mine_1_1")
        mine.transform:SetParent(f.transform)
        mine:AddComponent("MapGridMine").GridType = 1000
        data = MapData.new()
        ok = data:SetMapData("captured", gb)
    )");
    EXPECT_TRUE(eval<bool>("ok"));
    // The grid's value 6 has replaced the 1 that a new MapData starts with.
    EXPECT_EQ(eval<int>("data.MapInfo.GroundIndex"), 6);
    EXPECT_EQ(eval<int>("data.Mines[1].gridType"), 1000);
    // Capture takes the record's name from the scene object, the reverse of RecoverFromData, which
    // names the object after the record.
    EXPECT_EQ(eval<std::string>("data.Mines[1].gridName"), "mine_1_1");
}

TEST_F(MapLuaTest, ScriptsReachTheMapSceneParts) {
    run(R"(
        holder = SceneObject.new("Holder"):AddComponent("MatRenderHolder")
        holder.ObjectTargets = {SceneObject.new("a"), SceneObject.new("b"), SceneObject.new("c")}
        holder:ShowObject(5)
        ground = SceneObject.new("Ground"):AddComponent("GroundReSize")
        ground.transform.localPosition = Vector3.new(1, 2, 3)
        ground:FreshSize(40, 55)
        env = SceneObject.new("Environment"):AddComponent("EnvironmentObject")
        ok = env:Init()
        env:UpdateShader()
    )");
    // Lua lists count from 1 while ShowObject counts from 0. Index 5 is past the three targets, so
    // the first one is shown, which is entry 1 here.
    EXPECT_TRUE(eval<bool>("holder.ObjectTargets[1].activeSelf and not holder.ObjectTargets[3].activeSelf"));
    // This ground has no picture, so FreshSize only moves it back to the origin. ValueHeight is
    // still at its default of -1.
    EXPECT_TRUE(eval<bool>("ground.transform.localPosition.x == 0 and ground.ValueHeight == -1"));
    EXPECT_TRUE(eval<bool>("ok"));
}

}  // namespace
}  // namespace fern::host::test
