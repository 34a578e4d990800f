#include <nlohmann/json.hpp>

#include "FernpackTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "host/map/MapDataCodec.h"
#include "host/update/ABNode.h"
#include "host/map/MapSamples.h"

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
    EXPECT_NE(badField.err.find("map_12.map.json: Walls[0].Bottom: missing"), std::string::npos) << badField.err;
}

}  // namespace
}  // namespace fern::test
