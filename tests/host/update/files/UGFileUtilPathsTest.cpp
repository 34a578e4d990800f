/*
 * Checks the folder paths that UGFileUtil reports for each platform setting, and the script path
 * that can be assigned over the default. A table of cases holds the expected texts with a mark for
 * the application folder, which fill() replaces once the temporary folder is known. The path
 * functions are static and take no engine, so each test must build its engine before asking them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "host/update/UGFileUtil.h"
#include "support/TempDir.h"

namespace fern::host {
namespace {

struct PlatformCase {
    const char* platform;
    // Expected values with "{app}" for the application folder.
    const char* inAppWww;
    // Only android differs from the plain in-app folder here, with its "!assets/" form and closing
    // slash.
    const char* loadInApp;
    // Expected of two functions, ResPath_OutApp and ResPath_LoadFromFile_outApp.
    const char* outApp;
    const char* outAppWww;
};

std::string fill(std::string text, const std::string& app) {
    for (size_t at; (at = text.find("{app}")) != std::string::npos;)
        text.replace(at, 5, app);
    return text;
}

class UGFileUtilPathsTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(UGFileUtilPathsTest, EveryPathPerPlatform) {
    const PlatformCase& c = GetParam();
    fern::test::TempDir dir;
    Engine engine(dir.path(), Settings(Settings::Values{{"platform", c.platform}}));
    const std::string app = engine.application().appDir().generic_string();
    EXPECT_EQ(UGFileUtil::ResPath_InApp(), engine.application().streamingAssetsPath());
    EXPECT_EQ(UGFileUtil::ResPath_InApp_WWW(), fill(c.inAppWww, app));
    EXPECT_EQ(UGFileUtil::ResPath_LoadFromFile_inApp(), fill(c.loadInApp, app));
    EXPECT_EQ(UGFileUtil::ResPath_OutApp(), fill(c.outApp, app));
    EXPECT_EQ(UGFileUtil::ResPath_OutApp_WWW(), fill(c.outAppWww, app));
    EXPECT_EQ(UGFileUtil::ResPath_LoadFromFile_outApp(), fill(c.outApp, app));
    // Combine evens out the forms: the out-app path ends in a slash on linux but not on android,
    // and both give one slash before GameScripts.
    EXPECT_EQ(UGFileUtil::LuaPath(), UGFileUtil::Combine(UGFileUtil::ResPath_OutApp(), "GameScripts"));
    EXPECT_EQ(UGFileUtil::EditLuaPath(), app + "/Data/../GameScripts");
    // Whatever the form, the writable folder is the application's WritablePath.
    std::filesystem::create_directories(dir / "WritablePath");
    // equivalent() needs paths that exist, and "{app}/Data/../WritablePath/" can only be followed
    // on disk when Data is there too.
    std::filesystem::create_directories(dir / "Data");
    EXPECT_TRUE(std::filesystem::equivalent(UGFileUtil::ResPath_OutApp(), dir / "WritablePath"));
}

// The last argument names each case after its platform. Test names must be unique and may hold
// only letters, digits and underscores, which a new platform text must respect.
INSTANTIATE_TEST_SUITE_P(
    Platforms, UGFileUtilPathsTest,
    ::testing::Values(PlatformCase{"android", "file://{app}/Data/StreamingAssets", "{app}/Data!assets/",
                                   "{app}/WritablePath", "file://{app}/WritablePath/"},
                      PlatformCase{"iphone", "file://{app}/Data/StreamingAssets",
                                   "{app}/Data/StreamingAssets", "{app}/WritablePath",
                                   "file://{app}/WritablePath/"},
                      PlatformCase{"linux", "file://{app}/Data/StreamingAssets", "{app}/Data/StreamingAssets",
                                   "{app}/Data/../WritablePath/", "{app}/Data/../WritablePath/"},
                      PlatformCase{"windows", "file://{app}/Data/StreamingAssets",
                                   "{app}/Data/StreamingAssets", "{app}/Data/../WritablePath/",
                                   "{app}/Data/../WritablePath/"},
                      PlatformCase{"osx", "file://{app}/Data/StreamingAssets", "{app}/Data/StreamingAssets",
                                   "{app}/Data/../WritablePath/", "file://{app}/Data/../WritablePath/"}),
    [](const auto& info) { return std::string(info.param.platform); });

TEST(UGFileUtilFields, NamesAndAssignedPaths) {
    fern::test::TempDir dir;
    Engine engine(dir.path());
    EXPECT_EQ(UGFileUtil::AssetBundleExt, ".ab");
    EXPECT_EQ(UGFileUtil::LuaFolderName, "GameScripts");
    EXPECT_EQ(UGFileUtil::LuaABFileName, "gamescripts.ab");
    UGFileUtil::setLuaPath("/elsewhere/scripts");
    EXPECT_EQ(UGFileUtil::LuaPath(), "/elsewhere/scripts");
    // An empty optional drops the assigned path and brings the default back, also for later tests.
    UGFileUtil::setLuaPath(std::nullopt);
    // Plain joining is enough because the out-app path ends in a slash when no platform is set; it
    // would not match the android form.
    EXPECT_EQ(UGFileUtil::LuaPath(), UGFileUtil::ResPath_OutApp() + "GameScripts");
}

}  // namespace
}  // namespace fern::host
