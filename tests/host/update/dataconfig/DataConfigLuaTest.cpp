/*
 * Drives the data config manager from Lua, with a local test server supplying the remote copy. The
 * fixture adds a Lua state with the engine and manager bindings to the shared setup. Scripts
 * register a callback and query switches, while C++ starts the fetch and steps frames until the
 * expected state is reached.
 */
#include <gtest/gtest.h>

#include "DataConfigTestSupport.h"
#include "engine/lua/EngineBindings.h"
#include "host/HostBindings.h"
#include "support/LuaChunks.h"

namespace fern::host::test {
namespace {

class DataConfigLuaTest : public DataConfigTest {
protected:
    void SetUp() override {
        lua::registerEngineBindings(L);
        bindDataConfigManager(L);
    }
    // The manager can hold a registered Lua callback, so it is destroyed before the state that
    // callback belongs to is closed.
    void TearDown() override {
        Game::DataConfigManager::DestroyInstance();
        lua.close();
        DataConfigTest::TearDown();
    }
    void run(const std::string& code) { lua.doString(code, "=test"); }
    // Goes through a global because a chunk's locals end with the chunk. The value is read before
    // the pop, which leaves the stack balanced.
    template <class T>
    T eval(const std::string& expression) {
        run("__result = " + expression);
        lua_getglobal(L, "__result");
        T value = lua::Stack<T>::get(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // Must stay above L, which is initialised from it.
    lua::LuaState lua;
    lua_State* L = lua.get();
};

TEST_F(DataConfigLuaTest, ScriptsAskSwitchesAndHearTheArrivalOnce) {
    boot(switchDoc("false"));
    server.answer(200, switchDoc("true"));
    // Holding the reply back lets the packed copy be seen in effect before the server's copy
    // replaces it.
    server.hold(true);
    run(R"(
        local m = Game.DataConfigManager.Instance
        calls = 0
        second = 0
        m:RegistDataBackHandle(function() calls = calls + 1; seen = m:CheckNetDataBack() end)
        m:RegistDataBackHandle(function() second = second + 1 end)  -- ignored while one is held
        sameInstance = rawequal(m, Game.DataConfigManager.Instance) or m == Game.DataConfigManager.Instance
        localFile = m.mLocalFile
        localDir = m.mLocalDir
    )");
    EXPECT_TRUE(eval<bool>("sameInstance"));
    EXPECT_EQ(eval<std::string>("localFile"), "local_dataconfig.xml");
    EXPECT_EQ(eval<std::string>("localDir"), "DataConfig/");
    manager().GetDataConfig(owner);
    ASSERT_TRUE(stepUntil([&] { return log.contains("获取local dataconfig数据："); }));
    EXPECT_FALSE(eval<bool>("Game.DataConfigManager.Instance:GetConfigValue('shop')"));
    EXPECT_EQ(eval<int>("calls"), 0);

    server.hold(false);
    ASSERT_TRUE(stepUntil([&] { return manager().CheckNetDataBack(); }));
    EXPECT_EQ(eval<int>("calls"), 1);
    EXPECT_EQ(eval<int>("second"), 0);
    // The callback stored this itself, so the manager already reports the server's data while the
    // callback runs.
    EXPECT_TRUE(eval<bool>("seen"));
    EXPECT_TRUE(eval<bool>("Game.DataConfigManager.Instance:CheckNetDataBack()"));
    EXPECT_TRUE(eval<bool>("Game.DataConfigManager.Instance:GetConfigValue('shop')"));
    EXPECT_NE(eval<std::string>("Game.DataConfigManager.Instance:GetConfigData('1')").find("<shop"),
              std::string::npos);
    EXPECT_EQ(eval<std::string>("Game.DataConfigManager.Instance:GetConfigData('x')"), "");

    // Assigning the field from Lua must reach the C++ object, not just a value on the script's
    // side.
    run("Game.DataConfigManager.Instance.mLocalFile = 'other.xml'");
    EXPECT_EQ(manager().mLocalFile, "other.xml");
}

// The Lua error is logged and does not escape into the frame step; the new switches and the cached
// copy are both in place afterwards.
TEST_F(DataConfigLuaTest, AFailingCallbackLeavesTheSwitchesApplied) {
    boot("");
    server.answer(200, switchDoc("true"));
    run("Game.DataConfigManager.Instance:RegistDataBackHandle(function() error('boom') end)");
    manager().GetDataConfig(owner);
    ASSERT_TRUE(stepUntil([&] { return manager().CheckNetDataBack(); }));
    EXPECT_TRUE(manager().GetConfigValue("shop"));
    EXPECT_EQ(Prefs::shared().getString("DataConfig_XML_key"), switchDoc("true"));
    EXPECT_TRUE(log.contains("boom"));
}

}  // namespace
}  // namespace fern::host::test
