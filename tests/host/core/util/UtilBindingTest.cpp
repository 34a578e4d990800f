/*
 * Drives the utility bindings from Lua chunks and checks the results on both sides: through Lua
 * globals read back with eval, and through the C++ log and preference store. The fixture sets the
 * prefs path, builds the engine, then registers the engine's bindings followed by the host's,
 * since the scripts use types from both, such as Vector3 next to Game.Util.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/lua/EngineBindings.h"
#include "host/HostBindings.h"
#include "host/core/LogUitl.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::host {
namespace {

class UtilBindingTest : public lua::test::LuaTest {
protected:
    void SetUp() override {
        Prefs::setDefaultPath(dir / "prefs.db");
        engine = std::make_unique<Engine>(dir.path());
        lua::registerEngineBindings(L);
        bindUtilities(L);
        // The log counter is static and outlives a test; the log test below expects its first line
        // to be number 0.
        Game::LogUitl::index = 0;
    }
    void TearDown() override {
        // The engine is torn down while the Lua state is still open.
        engine.reset();
        lua.close();
        Prefs::setDefaultPath({});
    }
    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(UtilBindingTest, DataManagerFromScripts) {
    // ok and same are assigned without "local", which makes them globals that eval can read after
    // the chunk has ended.
    run(R"(
        local d = Game.DataManager.Instance
        d:SetIntData(7, 3)
        d:SetStringData(2, "abc")
        ok = d:IntValue(7) == 3 and d:StringValue(2) == "abc" and d:IntValue(8) == 0 and d:StringValue(9) == ""
        same = Game.DataManager.Instance == d
    )");
    EXPECT_TRUE(eval<bool>("ok"));
    EXPECT_TRUE(eval<bool>("same"));
    EXPECT_EQ(eval<std::string>("Game.DataManager.DataKey"), "_GameData");
    EXPECT_EQ(Prefs::shared().getString("_GameData"), R"({"m_intKey":{"7":3},"m_stringKey":{"2":"abc"}})");
}

TEST_F(UtilBindingTest, LogFormsFromScripts) {
    run(R"(
        Game.LogUitl.Log("a {0} {1}", 5, "x")
        Game.LogUitl.Log(false)
        Game.LogUitl.Log({})
        Game.LogUitl.LogError("bad")
    )");
    // Four calls give five entries: Log({}) writes a numbered line with no text, then the table
    // itself in Lua's "table: ..." form.
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].text.ends_with("0=>a 5 x")) << entries[0].text;
    EXPECT_TRUE(entries[1].text.ends_with("1=>false"));
    EXPECT_TRUE(entries[2].text.ends_with("2=>"));
    EXPECT_EQ(entries[3].text.rfind("table: ", 0), 0u) << entries[3].text;
    EXPECT_EQ(entries[4].level, LogLevel::Error);
}

TEST_F(UtilBindingTest, UtilAndGFuncFromScripts) {
    EXPECT_EQ(eval<std::string>("Game.Util.timeString(3661)"), "1:01:01");
    EXPECT_EQ(eval<int>("Game.Util.CompareAppVersion('1.10', '1.9')"), 1);
    EXPECT_EQ(eval<std::string>("table.concat(Game.Util.SplitCsvLine('a,,b'), '|')"), "a||b");
    // A failed conversion still returns a vector and logs the error, whereas the functions with an
    // optional result, below, give nil.
    EXPECT_TRUE(eval<bool>("Game.Util.StringToVector3('1,2') == Vector3.zero"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "StringToVector3 is error: 1,2"));
    // 300 does not fit a colour channel, which ends at 255.
    EXPECT_TRUE(eval<bool>("Game.Util.Vector3ToColor(Vector3.new(300, 0, 0)) == nil"));
    EXPECT_EQ(eval<int>("Game.Util.UnixTimeToDateTime(0).year"), 1970);
    EXPECT_TRUE(eval<bool>("Game.Util.UnixTimeToDateTime(-5) == nil"));
    EXPECT_EQ(eval<std::string>("GFunc.StringColor('x', Color.new(1, 0, 0, 1))"),
              "<color=#FF0000FF>x</color>");
    // The same name takes either a Color with channels from 0 to 1 or four whole numbers, printed
    // as two hex digits each.
    EXPECT_EQ(eval<std::string>("GFunc.StringColor('x', 1, 2, 3, 4)"), "<color=#01020304>x</color>");
    EXPECT_EQ(eval<std::string>("GFunc.GetType('Transform')"), "Transform");
    EXPECT_TRUE(eval<bool>("GFunc.GetType('Nope') == nil"));
    // Parents Leaf to Root first, because both the route and the search depend on that link.
    run(R"(
        local root = SceneObject.new("Root")
        local child = SceneObject.new("Leaf")
        child.transform:SetParent(root.transform)
        route = Game.Util.GetRoute(child.transform, ".")
        found = Game.Util.SearchTransform(root.transform, "Leaf") == child.transform
        Game.Util.GCCollect()
    )");
    EXPECT_EQ(eval<std::string>("route"), "Root.Leaf");
    EXPECT_TRUE(eval<bool>("found"));
}

}  // namespace
}  // namespace fern::host
