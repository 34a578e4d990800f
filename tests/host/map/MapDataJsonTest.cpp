/*
 * Checks the JSON form of map data in both directions. A map printed with ToJson and read back
 * with FromJson has to give the same JSON and the same bytes, and a kind given as null has to read
 * as absent. Malformed input has to give an empty result together with an error that names the
 * path of the offending field. The refusal test is driven by tables of JSON text and expected
 * message, one for the map as a whole and one for the fields of a single wall record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "MapSamples.h"
#include "host/map/MapDataCodec.h"

namespace fern::host::test {
namespace {

using Json = nlohmann::json;

TEST(MapDataJson, TheJsonFormReadsBackToTheSameMapAndPrintsTheSameJson) {
    auto data = everyKindMap();
    // Dumping and parsing again sends the map through real JSON text, so string escaping and
    // number printing are tested along with the object tree.
    const Json printed = Json::parse(MapDataCodec::ToJson(*data).dump());
    std::string error;
    auto back = MapDataCodec::FromJson(printed, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(Json::parse(MapDataCodec::ToJson(*back).dump()), printed);
    // The bytes are compared as well because a field that ToJson forgot would be missing from both
    // JSON forms and go unnoticed there.
    EXPECT_EQ(MapDataCodec::ToBytes(*back), MapDataCodec::ToBytes(*data));
    EXPECT_FALSE(printed.contains("Needles")) << "absent kinds are left out";
    EXPECT_EQ(printed["Limits"], Json::array());
    // The OutID here is the same text that the sample map spells as the UTF-8 bytes e5 87 ba.
    EXPECT_EQ(printed["TransDoors"][0]["Left"],
              Json::parse(R"({"show": true, "CanIn": true, "TransType": 2, "ID": 5, "OutID": "exit 出"})"));
}

TEST(MapDataJson, NullIsAnAbsentKind) {
    std::string error;
    auto data = MapDataCodec::FromJson(
        Json::parse(R"({"Version": 1, "MapInfo": {"Name": "m", "GroundIndex": 2}, "Walls": null})"), error);
    ASSERT_TRUE(data) << error;
    EXPECT_FALSE(data->Walls.has_value());
    EXPECT_EQ(data->MapInfo->GroundIndex, 2);
}

struct BadJson {
    const char* json;
    const char* expected;
};

TEST(MapDataJson, MistakesAreRefusedWithThePathOfTheField) {
    const char* wall = R"("gridName": "w", "row": 1, "col": 2, "gridType": 300)";
    // This prefix stops inside the first wall object, so each entry of recordCases starts with a
    // comma and closes the object, the array and the map itself.
    const std::string walls =
        std::string(R"({"Version": 1, "MapInfo": {"Name": "m", "GroundIndex": 1}, "Walls": [{)") + wall;
    const BadJson cases[] = {
        {"[]", "expected a JSON object"},
        {R"({"MapInfo": {"Name": "m", "GroundIndex": 1}})", "Version: missing"},
        {R"({"Version": 1})", "MapInfo: missing"},
        {R"({"Version": 1, "MapInfo": {"Name": "m", "GroundIndex": 1, "Size": 3}})",
         "MapInfo.Size: unknown field"},
        {R"({"Version": 1.5, "MapInfo": {"Name": "m", "GroundIndex": 1}})",
         "Version: expected a whole number"},
        {R"({"Version": 4294967296, "MapInfo": {"Name": "m", "GroundIndex": 1}})",
         "Version: out of the 32-bit range"},
        {R"({"Version": 1, "MapInfo": {"Name": "m", "GroundIndex": 1}, "Wall": []})", "Wall: unknown field"},
        {R"({"Version": 1, "MapInfo": {"Name": "m", "GroundIndex": 1}, "Walls": {}})",
         "Walls: expected an array"},
        {R"({"Version": 1, "MapInfo": {"Name": "m", "GroundIndex": 1}, "Walls": [3]})",
         "Walls[0]: expected an object"},
    };
    for (const BadJson& c : cases) {
        std::string error;
        EXPECT_FALSE(MapDataCodec::FromJson(Json::parse(c.json), error)) << c.json;
        // Only a part of the message is looked for, so the codec may put more text around the path
        // and reason.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << ": " << error;
    }
    const BadJson recordCases[] = {
        {R"(, "Left": true, "Top": false, "Right": false}]})", "Walls[0].Bottom: missing"},
        {R"(, "Left": 1, "Top": false, "Right": false, "Bottom": false}]})",
         "Walls[0].Left: expected true or false"},
        {R"(, "Left": true, "Top": false, "Right": false, "Bottom": false, "ob": true}]})",
         "Walls[0].ob: unknown field"},
    };
    for (const BadJson& c : recordCases) {
        std::string error;
        const std::string text = walls + c.json;
        EXPECT_FALSE(MapDataCodec::FromJson(Json::parse(text), error)) << text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << text << ": " << error;
    }
}

}  // namespace
}  // namespace fern::host::test
