#include <nlohmann/json.hpp>

#include "FernpackTestSupport.h"

namespace fern::test {
namespace {

class FernpackInspectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(folder.build().code, 0); }

    nlohmann::json inspect(const std::filesystem::path& file) {
        ToolRun run = runTool({"inspect", file.string(), "--set", std::string("xxtea_key=") + kTestXxteaKey});
        EXPECT_EQ(run.code, 0) << run.err;
        return nlohmann::json::parse(run.out, nullptr, false);
    }

    TempDir dir;
    ResourceFolder folder{dir};
};

TEST_F(FernpackInspectTest, ManifestShowsItsFieldsNodesAndWhetherTheTrailerHolds) {
    std::filesystem::path file = folder.out / "StreamingAssets/filesconfig_v102.bytes";
    nlohmann::json json = inspect(file);
    EXPECT_EQ(json["kind"], "manifest");
    EXPECT_EQ(json["trailerValid"], true);
    EXPECT_EQ(json["manifest"]["version"], 3);
    ASSERT_EQ(json["manifest"]["list"].size(), 7u);
    EXPECT_EQ(json["manifest"]["list"][6]["fileName"], "panel_dice.ab");
    EXPECT_EQ(json["manifest"]["list"][6]["property"], 15);

    // Damage the last byte of the trailer: still readable, but no longer a manifest the host accepts.
    std::vector<std::uint8_t> bytes = fileBytes(file);
    bytes.back() ^= 0x01;
    ASSERT_TRUE(writeFileAtomic(dir / "damaged.bytes", bytes));
    EXPECT_EQ(inspect(dir / "damaged.bytes")["trailerValid"], false);
}

TEST_F(FernpackInspectTest, BundlesListTheirAssetsAndTheScriptBundleIsDeciphered) {
    nlohmann::json scripts = inspect(folder.out / "StreamingAssets/gamescripts.ab");
    EXPECT_EQ(scripts["kind"], "scriptBundle");
    EXPECT_EQ(scripts["enciphered"], true);
    ASSERT_EQ(scripts["assets"].size(), 2u);
    EXPECT_EQ(scripts["assets"][1]["name"], "Assets/GameScripts/GameMain.lua.bytes");
    EXPECT_EQ(scripts["assets"][1]["size"], std::string("GameMain = { started = true }\n").size());

    nlohmann::json dice = inspect(folder.out / "StreamingAssets/panel_dice.ab");
    EXPECT_EQ(dice["kind"], "bundle");
    ASSERT_EQ(dice["assets"].size(), 3u);
    EXPECT_EQ(dice["assets"][0], (nlohmann::json{{"name", "Dice"}, {"type", "template"}, {"size", 28}}));
}

TEST_F(FernpackInspectTest, LanguageFilesShowTheirContent) {
    nlohmann::json desc = inspect(folder.out / "StreamingAssets/languageDesc.bytes");
    EXPECT_EQ(desc["kind"], "languageDesc");
    EXPECT_EQ(desc["content"]["languages"][0]["langType"], "en");
    nlohmann::json english = inspect(folder.out / "StreamingAssets/language1_3_en.bytes");
    EXPECT_EQ(english["kind"], "languageData");
    EXPECT_EQ(english["content"]["_dialogDict"]["Common.OK"], "OK");
}

TEST_F(FernpackInspectTest, UnreadableFilesFailWithTheirReason) {
    dir.write("other.txt", "just text");
    std::vector<std::uint8_t> cut = fileBytes(folder.out / "StreamingAssets/filesconfig_v102.bytes");
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(writeFileAtomic(dir / "cut.bytes", cut));
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"inspect", (dir / "other.txt").string()}, 1, "neither a files manifest"},
        {{"inspect", (dir / "cut.bytes").string()}, 1, "not a readable files manifest"},
        {{"inspect", (dir / "missing.bytes").string()}, 1, "missing.bytes"},
        {{"inspect", (folder.out / "StreamingAssets/gamescripts.ab").string(), "--set",
          "xxtea_key=wrongKey10"},
         1,
         "cannot open the script bundle"},
        {{"inspect"}, 2, "inspect takes one FILE"},
    };
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, c.code) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

}  // namespace
}  // namespace fern::test
