/*
 * Drives the error reporter from Lua in two settings. The first registers the bindings in a bare
 * state, calls the reporter from script chunks and reads the batch back in C++. The second starts
 * the script host on the demo's scripts, lets a coroutine fail, and follows the error through the
 * upload loop to the loopback server. Both need the engine booted before any script touches the
 * reporter.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "ReportingTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Prefs.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Stack.h"
#include "host/HostBindings.h"
#include "host/core/GameConfig.h"
#include "host/boot/LuaManager.h"
#include "native/Wicket.h"
#include "support/LuaChunks.h"

namespace fern::host::test {
namespace {

using namespace std::string_literals;

class ReportingLuaTest : public ReportingTest, public lua::test::LuaChunks {
protected:
    // The Lua state closes first, while the engine that its bound objects belong to still exists;
    // the base teardown then destroys the engine.
    void TearDown() override {
        lua.close();
        ReportingTest::TearDown();
    }
};

TEST_F(ReportingLuaTest, ScriptsReachTheReporterByItsNames) {
    boot();
    lua::registerEngineBindings(L);
    registerHostBindings(L);
    run(R"(
        r = CatchException.Instance
        CatchException.Init()
        r:SetHeaderInfo("uid", "from-lua")
        r:SetShowMsg(true)
        r:SendLuaError("oops\nstack traceback:\n\t[C]: in ?")
    )");
    // The reporter hears the log from its first frame on; CrashC's error arrives through the log.
    step();
    run(R"(
        r:CrashC()
        r:SetSendErrorStatus(false)
    )");
    // Repeated access from a script has to give an object that compares equal, although each
    // access may go through the binding again.
    EXPECT_TRUE(eval<bool>("r == CatchException.Instance"));
    EXPECT_EQ(eval<std::string>("r.sceneObject.name"), "__CatchException__");
    CatchException* r = CatchException::Instance();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->CanSendError);
    EXPECT_TRUE(r->m_showMsg);
    EXPECT_EQ(*r->header().find("uid"), "from-lua");
    ErrorMessages batch = r->batch();
    // Both errors arrive while the clock stands still, yet the batch keeps them as two entries in
    // the order they were reported. Switching sending off does not empty it.
    ASSERT_EQ(batch.size(), 2u);
    // In this raw string \n is a backslash and an n: the line breaks that Lua produced have been
    // escaped for the JSON text.
    EXPECT_EQ(
        batch.begin()->second,
        R"( [lua|ERROR]:{"content":"DebugError","stacktrace":"oops\nstack traceback:\n\t[C]: in ?\nLuaInfo"})");
    EXPECT_TRUE(batch.rbegin()->second.starts_with(R"( [lua|FATAL]:{"content":"std::out_of_range: )"));

    std::string ip = eval<std::string>("CatchException.GetLocalIPAddress()");
    EXPECT_EQ(ip, CatchException::GetLocalIPAddress());
    EXPECT_EQ(std::count(ip.begin(), ip.end(), '.'), 3) << ip;
}

// The demo's main script runs in the real script host; an error in one of its routines reaches the
// crash-log server through the demo's error handler.
class DemoErrorTest : public ReportingTest {
protected:
    // The manager goes before the engine that owns its scene object. The script source is a
    // static, so it is put back or later tests would load the demo's scripts.
    void TearDown() override {
        if (manager) manager->Destroy();
        ReportingTest::TearDown();
        LuaManager::s_scriptSource = &LuaManager::ScriptSourceFromEngine;
        GameConfig::resetFields();
        native::resetEngineForTests();
        Prefs::shared().deleteAll();
    }

    // The script source has to be replaced before StartLua, which runs the scripts found there.
    void startDemo() {
        LuaManager::s_scriptSource = [] {
            LuaManager::ScriptSource source;
            source.useEditResource = true;
            source.editLuaPath = std::filesystem::path(FERN_SOURCE_DIR) / "demo" / "GameScripts";
            return source;
        };
        boot();
        GameConfig::resetFields();
        SceneObject* owner = SceneObject::create("GameManager");
        manager = owner->addComponent<LuaManager>();
        manager->StartLua();
    }

    LuaManager* manager = nullptr;
};

TEST_F(DemoErrorTest, AScriptErrorReachesTheServerAsABatchEntry) {
    startDemo();
    lua_State* L = manager->luaState();
    ASSERT_NE(L, nullptr);
    const char* chunk = R"(
        StartCoroutine(function()
            WaitForFrames(1)
            local army = nil
            return army.size
        end)
    )";
    ASSERT_EQ(luaL_loadbuffer(L, chunk, std::strlen(chunk), "=demo_failure"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    advanceUntilUploads(1);

    auto uploads = server.uploads("logservice.php");
    ASSERT_EQ(uploads.size(), 1u);
    const std::string& body = uploads[0].body;
    // The entry starts with the pinned clock in whole seconds: 1700000000123 ms gives 1700000000.
    EXPECT_TRUE(
        body.starts_with(R"(1700000000 [lua|ERROR]:{"content":"DebugError","stacktrace":"routine failed: )"))
        << body;
    EXPECT_NE(body.find("demo_failure:5: attempt to index local 'army' (a nil value)"), std::string::npos)
        << body;
    EXPECT_NE(body.find("stack traceback:\\n"), std::string::npos) << body;
    // The s suffix makes the literal keep its final \0, so this also checks that the body ends in
    // a zero byte.
    EXPECT_TRUE(body.ends_with("\\nLuaInfo\"}\0"s)) << body;
    // The error went to the reporter, not to the log as an error of its own.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

}  // namespace
}  // namespace fern::host::test
