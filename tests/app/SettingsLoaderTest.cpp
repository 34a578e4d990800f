/*
 * Checks how loadSettings merges defaults, file, environment and explicit settings into one map,
 * and which error it gives when the file fails. Each test works in its own temporary folder and
 * passes the environment as an argument.
 */
#include "app/SettingsLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace fern::app {
namespace {

TEST(SettingsLoader, LaterSourcesWin) {
    test::TempDir app;
    app.write("Data/settings.json", R"({"screen_width": 720, "channel": "file", "server_url": "http://f/"})");
    std::string e1 = "FERNHOST_CHANNEL=env", e2 = "FERNHOST_SERVER_URL=http://env/", e3 = "OTHER=1";
    // Same shape as a process environment: pointers to writable text, ended by null. The array
    // only points into e1 to e3, so they must outlive the call.
    char* env[] = {e1.data(), e2.data(), e3.data(), nullptr};
    auto r = loadSettings(app.path(), {{"server_url", "http://set/"}}, env);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.values["screen_width"], "720");             // file over default
    EXPECT_EQ(r.values["channel"], "env");                  // environment over file
    EXPECT_EQ(r.values["server_url"], "http://set/");       // --set over environment
    EXPECT_EQ(r.values["screen_height"], "1920");           // built-in default
    // Uses count because operator[] would insert the missing key.
    EXPECT_EQ(r.values.count("other"), 0u);
}

TEST(SettingsLoader, MissingOrBrokenFileIsAnError) {
    test::TempDir app;
    EXPECT_NE(loadSettings(app / "none", {}, nullptr).error.find("cannot read the settings file"),
              std::string::npos);

    // Valid JSON is not enough: an array at the top or a nested value is refused like cut-off or
    // empty text.
    for (std::string bad : {"{", "[1,2]", R"({"a": {"nested": 1}})", ""}) {
        app.write("Data/settings.json", bad);
        auto r = loadSettings(app.path(), {}, nullptr);
        EXPECT_NE(r.error.find("broken settings file"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace fern::app
