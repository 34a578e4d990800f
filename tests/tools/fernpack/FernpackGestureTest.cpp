#include <nlohmann/json.hpp>

#include "FernpackTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "host/input/GestureTemplateAsset.h"

namespace fern::test {
namespace {

// Gesture templates go into bundles from their JSON form and come out of inspect as points.
TEST(FernpackGestureTest, TemplatesAreBuiltFromJsonAndInspectedAsPoints) {
    TempDir dir;
    ResourceFolder folder{dir};
    dir.write("src/bundles/Gestures/circle.gesture.json",
              R"({"templateId": "circle", "points": [[0, 1], [1, 0], [0, -1], [-1, 0], [0, 1]]})");
    dir.write("src/bundles/Gestures/line.gesture.json",
              R"({"templateId": "line", "points": [[0, 0], [9, 0]]})");
    ToolRun built = folder.build();
    ASSERT_EQ(built.code, 0) << built.err;

    const auto bundle = folder.out / "StreamingAssets/gestures.ab";
    std::string error;
    auto templates = host::LoadGestureTemplates(bundle, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0]->TemplateID(), "circle");
    EXPECT_EQ(templates[0]->name(), "circle");
    EXPECT_EQ(templates[0]->PointCount(), 32) << "finished when built";

    ToolRun inspected = runTool({"inspect", bundle.string()});
    ASSERT_EQ(inspected.code, 0) << inspected.err;
    nlohmann::json json = nlohmann::json::parse(inspected.out, nullptr, false);
    ASSERT_EQ(json["assets"].size(), 2u);
    EXPECT_EQ(json["assets"][1]["type"], "gesturetemplate");
    EXPECT_EQ(json["assets"][1]["gesture"]["templateId"], "line");
    ASSERT_EQ(json["assets"][1]["gesture"]["points"].size(), 32u);
    EXPECT_NEAR(json["assets"][1]["gesture"]["points"][0][0].get<double>(), -0.5, 1e-6);
}

TEST(FernpackGestureTest, AMalformedTemplateFailsTheBuildNamingTheFile) {
    TempDir dir;
    ResourceFolder folder{dir};
    dir.write("src/bundles/Gestures/broken.gesture.json", R"({"points": [[0]]})");
    ToolRun built = folder.build();
    EXPECT_EQ(built.code, 1);
    EXPECT_NE(built.err.find("broken.gesture.json"), std::string::npos) << built.err;
}

}  // namespace
}  // namespace fern::test
