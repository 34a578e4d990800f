#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "FernpackTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapComponents.h"
#include "host/map/MapDataCodec.h"
#include "host/map/MapFunctionality.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapSamples.h"
#include "host/map/MapSpriteRenderGrid.h"
#include "host/update/ABNode.h"

namespace fern::test {
namespace {

// A source folder whose only bundle holds one map in its JSON form.
class FernpackMapTest : public ::testing::Test {
protected:
    ToolRun build(const std::string& mapJson) {
        dir.write("src/bundles/Maps/map_12.map.json", mapJson);
        return runTool({"build", (dir / "src").string(), (dir / "out").string(), "--version", "1", "--set",
                        std::string("xxtea_key=") + kTestXxteaKey});
    }

    TempDir dir;
};

TEST_F(FernpackMapTest, AMapBuiltFromJsonReadsBackInTheHostAndInspectsAsTheSameJson) {
    const nlohmann::json source =
        nlohmann::json::parse(host::MapDataCodec::ToJson(*host::test::everyKindMap()).dump(2));
    ToolRun built = build(source.dump(2));
    ASSERT_EQ(built.code, 0) << built.err;
    const std::filesystem::path bundle = dir / "out/StreamingAssets/maps.ab";

    ToolRun inspected = runTool({"inspect", bundle.string()});
    ASSERT_EQ(inspected.code, 0) << inspected.err;
    nlohmann::json json = nlohmann::json::parse(inspected.out);
    ASSERT_EQ(json["assets"].size(), 1u);
    EXPECT_EQ(json["assets"][0]["name"], "map_12");
    EXPECT_EQ(json["assets"][0]["type"], "mapdata");
    EXPECT_EQ(json["assets"][0]["map"], source);

    AssetBundleLoad load = AssetBundle::loadFromFile(bundle);
    ASSERT_TRUE(load) << load.error;
    host::Game::ABNode node(std::move(load.bundle));
    host::MapData* map = node.LoadMapData("map_12");
    ASSERT_TRUE(map);
    EXPECT_EQ(host::MapDataCodec::ToBytes(*map), host::MapDataCodec::ToBytes(*host::test::everyKindMap()));
}

TEST_F(FernpackMapTest, AMistakeInAMapFailsTheBuildNamingTheFileAndTheField) {
    ToolRun notJson = build("{\"Version\": ");
    EXPECT_EQ(notJson.code, 1);
    EXPECT_NE(notJson.err.find("map_12.map.json: not JSON"), std::string::npos) << notJson.err;
    ToolRun badField = build(R"({"Version": 1, "MapInfo": {"Name": "m", "GroundIndex": 1},
        "Walls": [{"gridName": "w", "row": 1, "col": 1, "gridType": 300, "Left": true, "Top": false,
                   "Right": false, "Botom": false}]})");
    EXPECT_EQ(badField.code, 1);
    EXPECT_NE(badField.err.find("map_12.map.json: Walls[0].Bottom: missing"), std::string::npos)
        << badField.err;
}

// The demo's map pack, built as the main job builds it, restored into tiles from its own templates the way
// the scripts do it, and captured back.
TEST(FernpackDemoMap, TheDemoMapPackRestoresIntoTilesAndCapturesBackToItsSource) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path demo = fs::path(FERN_SOURCE_DIR) / "demo";
    ToolRun built = runTool({"build", (demo / "Publish").string(), (dir / "out").string(), "--version", "2"});
    ASSERT_EQ(built.code, 0) << built.err;
    fs::create_directories(dir / "app/Data");
    fs::copy_file(demo / "Data/layers.json", dir / "app/Data/layers.json");
    Engine engine(dir / "app");
    RenderSystem render(engine, std::make_unique<NullDevice>());
    host::registerMapComponents();

    AssetBundleLoad load = AssetBundle::loadFromFile(dir / "out/StreamingAssets/demo_maps.ab");
    ASSERT_TRUE(load) << load.error;
    host::Game::ABNode node(std::move(load.bundle));
    host::MapData* data = node.LoadMapData("map1");
    ASSERT_TRUE(data);

    SceneObject* root = SceneObject::create("Map");
    auto* map = root->addComponent<host::GameMapBehaviour>();
    SceneObject* gridObject = SceneObject::create("ColorGrid");
    gridObject->transform()->setParent(root->transform());
    auto* grid = gridObject->addComponent<host::ColorGridBehaviour>();
    SceneObject* functionality = SceneObject::create("Functionality");
    functionality->transform()->setParent(root->transform());
    functionality->addComponent<host::MapFunctionality>();
    map->ColorGrid = gridObject;
    map->Functionality = functionality->transform();

    size_t made = 0;
    auto restore = [&](const auto& records, const char* templateName) {
        Template* tmpl = node.LoadPrefab(templateName);
        ASSERT_TRUE(tmpl) << templateName;
        for (const auto& record : *records) {
            std::string error;
            SceneObject* tile = instantiate(*tmpl, functionality->transform(), &error);
            ASSERT_TRUE(tile) << error;
            tile->getComponent<host::MapGridBase>()->RecoverFromData(grid, *record);
            ++made;
        }
    };
    restore(data->Walls, "Grids/wall");
    restore(data->Ditches, "Grids/ditch");
    restore(data->EnemyDoors, "Grids/enemyDoor");
    restore(data->Boxes, "Grids/box");
    restore(data->Mines, "Grids/mine");
    EXPECT_EQ(made, 36u);
    std::vector<host::MapGridDitch*> ditches;
    std::map<std::string, SceneObject*> byName;
    for (int i = 0; i < functionality->transform()->childCount(); ++i) {
        SceneObject* tile = functionality->transform()->child(i)->sceneObject();
        byName[tile->name()] = tile;
        if (auto* ditch = tile->getComponent<host::MapGridDitch>()) ditches.push_back(ditch);
    }
    std::vector<std::shared_ptr<host::mgd_base>> ditchRecords(data->Ditches->begin(), data->Ditches->end());
    host::MapGridDitch::FreshAll(ditches, ditchRecords);

    // The T of the ditch run at (12, 5): linked right, left and down, a bank on top whose corner turns
    // toward (12, 6).
    auto* t = byName.at("gridEmpty_12_5")->getComponent<host::MapGridDitch>();
    auto shown = [](const std::vector<Ref<SceneObject>>& side) {
        std::string out;
        for (const auto& piece : side)
            out += piece->activeSelf() ? '+' : '-';
        return out;
    };
    EXPECT_EQ(shown(t->m_right), "-++++");
    EXPECT_EQ(shown(t->m_left), "-++++");
    EXPECT_EQ(shown(t->m_bottom), "-++++");
    EXPECT_EQ(shown(t->m_top), "+-+-+");
    // The far wall line stands on its top side; the middle door blocks, the others do not.
    auto* wall = byName.at("gridWAll_10_3")->getComponent<host::MapGridWall>();
    EXPECT_TRUE(wall->m_tTop->activeSelf() && wall->m_tLeft->activeSelf());
    EXPECT_FALSE(wall->m_tBottom->activeSelf() || wall->m_tRight->activeSelf());
    EXPECT_EQ(wall->m_tTop->layer(), 13) << "the wall pieces are on the layer \"Wall\"";
    auto* door = byName.at("enemyDoor_21_5")->getComponent<host::MapGridEnemyDoor>();
    EXPECT_TRUE(door->m_collider[0]->sceneObject()->activeSelf());
    EXPECT_FALSE(byName.at("enemyDoor_21_3")
                     ->getComponent<host::MapGridEnemyDoor>()
                     ->m_collider[0]
                     ->sceneObject()
                     ->activeSelf());
    EXPECT_NEAR(door->transform()->localPosition().z, 30.519364f, 1e-3f);

    host::MapData captured;
    ASSERT_TRUE(captured.SetMapData("map1", map));
    nlohmann::json source =
        nlohmann::json::parse(std::ifstream(demo / "Publish/bundles/demo_maps/map1.map.json"));
    EXPECT_EQ(nlohmann::json::parse(host::MapDataCodec::ToJson(captured).dump()), source);
}

}  // namespace
}  // namespace fern::test
