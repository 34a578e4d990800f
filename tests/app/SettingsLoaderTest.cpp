#include "app/SettingsLoader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fern::app {
namespace {

namespace fs = std::filesystem;

fs::path makeApp(const std::string& name, const std::string& settings) {
    fs::path dir = fs::path(FERN_BINARY_DIR) / "test-tmp" / "settings" / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "settings.json") << settings;
    return dir;
}

TEST(SettingsLoader, LaterSourcesWin) {
    fs::path app = makeApp("order", R"({"screen_width": 720, "channel": "file", "server_url": "http://f/"})");
    std::string e1 = "FERNHOST_CHANNEL=env", e2 = "FERNHOST_SERVER_URL=http://env/", e3 = "OTHER=1";
    char* env[] = {e1.data(), e2.data(), e3.data(), nullptr};
    auto r = loadSettings(app, {{"server_url", "http://set/"}}, env);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.values["screen_width"], "720");             // file over default
    EXPECT_EQ(r.values["channel"], "env");                  // environment over file
    EXPECT_EQ(r.values["server_url"], "http://set/");       // --set over environment
    EXPECT_EQ(r.values["screen_height"], "1920");           // built-in default
    EXPECT_EQ(r.values.count("other"), 0u);
}

TEST(SettingsLoader, MissingOrBrokenFileIsAnError) {
    fs::path none = fs::path(FERN_BINARY_DIR) / "test-tmp" / "settings" / "none";
    fs::remove_all(none);
    EXPECT_NE(loadSettings(none, {}, nullptr).error.find("cannot read the settings file"), std::string::npos);

    for (std::string bad : {"{", "[1,2]", R"({"a": {"nested": 1}})", ""}) {
        fs::path app = makeApp("broken", bad);
        auto r = loadSettings(app, {}, nullptr);
        EXPECT_NE(r.error.find("broken settings file"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace fern::app
