/*
 * Starts LuaManager from loose files, bundles and the edit folder, and checks what the scripts,
 * the log and a scripted Java bridge get to see. The usual path is place, boot, StartLua, then
 * reading Lua globals or counting log entries. Failure tests spoil one step of that path, such as
 * the key, the file or the source, and expect a LuaError out of StartLua. Later tests cover
 * repeated starts, shutdown, pause events, native modules and the demo's own main script.
 */
#include "LuaManagerFixture.h"

#include "engine/android/ScriptedJavaBridge.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaLooper.h"
#include "host/update/Crypto.h"

namespace fern::host::test {
namespace {

// started counts the runs, so a second run would show as 2. The script requires a.b, so a test
// that expects it to finish must also place a/b; the two callbacks leave log lines that tests can
// count.
const char* kMain = R"(
    started = (started or 0) + 1
    local ab = require "a.b"
    from = ab.where
    function OnApplicationPause(paused) Debug.Log("script pause " .. tostring(paused)) end
    function OnApplicationQuit() Debug.Log("script quit") end
)";

class EverySource : public LuaManagerTest, public ::testing::WithParamInterface<Source> {};

TEST_P(EverySource, RunsGameMainFromItsSource) {
    std::string where = nameOf(GetParam());
    // The module a/b returns the name of the source, so reading it back from the global shows that
    // both GameMain and a required module were loaded and run.
    place(GetParam(), withRuntime({{"GameMain", kMain}, {"a/b", "return { where = '" + where + "' }"}}));
    boot(GetParam());
    manager->StartLua();
    EXPECT_EQ(global<std::string>("from"), where);
    EXPECT_EQ(global<int>("__ANDROID"), 1);
    ASSERT_NE(manager->looper(), nullptr);
    EXPECT_TRUE(manager->looper()->hasState());
    // Only the bundle modes report the kind of file. EncipheredBundle expects "True" and the
    // timing line once each, Bundle expects "False" once, and Loose and Edit expect none of the
    // three.
    EXPECT_EQ(logCount("encrypted = True"), GetParam() == Source::EncipheredBundle ? 1u : 0u);
    EXPECT_EQ(logCount("gamescript.ab decrypt millisec: "), GetParam() == Source::EncipheredBundle ? 1u : 0u);
    EXPECT_EQ(logCount("encrypted = False"), GetParam() == Source::Bundle ? 1u : 0u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
    engine->step(0.1);
}

INSTANTIATE_TEST_SUITE_P(LuaManager, EverySource,
                         ::testing::Values(Source::Loose, Source::Bundle, Source::EncipheredBundle,
                                           Source::Edit),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_F(LuaManagerTest, MissingMainScriptIsTheLoadersError) {
    for (Source source : {Source::Loose, Source::Bundle}) {
        place(source, withRuntime({}));
        boot(source);
        // A plain EXPECT_THROW would not show the message, and the message is what tells a missing
        // GameMain from other failures.
        try {
            manager->StartLua();
            ADD_FAILURE() << "StartLua should fail in " << nameOf(source);
        } catch (const lua::LuaError& e) {
            EXPECT_NE(e.message().find("cannot open GameMain: No such file or directory"), std::string::npos)
                << e.message();
        }
        engine.reset();
    }
}

TEST_F(LuaManagerTest, MissingBundleFailsAtTheFirstScript) {
    place(Source::Loose, withRuntime({{"GameMain", kMain}}));  // loose files do not count in bundle mode
    boot(Source::Bundle);
    try {
        manager->StartLua();
        ADD_FAILURE() << "StartLua should fail";
    } catch (const lua::LuaError& e) {
        // The start asks for Runtime/Main before GameMain, so that is the name in the error when
        // there is no bundle at all.
        EXPECT_NE(e.message().find("cannot open Runtime/Main"), std::string::npos) << e.message();
    }
}

TEST_F(LuaManagerTest, WrongKeyLoadsNoBundle) {
    place(Source::EncipheredBundle, withRuntime({{"GameMain", kMain}}));
    // The bundle was enciphered with kKey, and this setting replaces the key only on the reading
    // side.
    boot(Source::EncipheredBundle, {{"xxtea_key", "other-key!"}});
    EXPECT_THROW(manager->StartLua(), lua::LuaError);
    EXPECT_TRUE(log.contains(LogLevel::Error, "not loaded"));
}

TEST_F(LuaManagerTest, NearlySignedFileIsReadAsPlainBundle) {
    // A plain bundle never starts with the signature, so a file that differs in its last signature byte is
    // handed to the bundle reader as it is, which refuses it.
    std::vector<uint8_t> bytes(ScriptBundle::kSignature.begin(), ScriptBundle::kSignature.end());
    bytes[16] ^= 1;
    bytes.resize(64, 0);
    // An empty script set still creates the folders and writes a valid bundle, which the next line
    // then replaces with the damaged bytes.
    place(Source::Bundle, {});
    writeFile("WritablePath/gamescripts.ab", bytes);
    boot(Source::Bundle);
    EXPECT_THROW(manager->StartLua(), lua::LuaError);
    EXPECT_EQ(logCount("encrypted = False"), 1u);
}

TEST_F(LuaManagerTest, EncipheredLooseScriptsAreDecipheredAndDamagedOnesRefused) {
    Scripts scripts = withRuntime({{"GameMain", kMain}, {"a/b", "return { where = 'Enciphered' }"}});
    place(Source::Loose, scripts);
    // Booting comes before the enciphering because AESEncodeLuaFile is given only paths; the
    // password and the IV are in the settings.
    boot(Source::Loose, {{"crypto_password1", "fernScript#2026"}, {"crypto_iv", "MDLvPcS7Lhv6ZTFgE7GzHw=="}});
    for (const auto& [name, text] : scripts) {
        std::string file = (app / ("WritablePath/GameScripts/" + name + ".lua")).string();
        Crypto::AESEncodeLuaFile(file, file);
    }
    // Set after boot, since boot resets the fields, and before StartLua, which reads the first
    // script.
    GameConfig::fields().LuaEncodeEnabled = true;
    manager->StartLua();
    EXPECT_EQ(global<std::string>("from"), "Enciphered");

    // A plain file among enciphered ones does not decipher: it is refused, never run.
    engine.reset();
    // Only GameMain is overwritten. The runtime files and a/b are still enciphered from the first
    // half, so the start gets past them and stops at the plain file.
    place(Source::Loose, {{"GameMain", "started = 1"}});
    boot(Source::Loose, {{"crypto_password1", "fernScript#2026"}, {"crypto_iv", "MDLvPcS7Lhv6ZTFgE7GzHw=="}});
    GameConfig::fields().LuaEncodeEnabled = true;
    EXPECT_THROW(manager->StartLua(), lua::LuaError);
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot decipher"));
}

TEST_F(LuaManagerTest, StartingTwiceBuildsOneState) {
    place(Source::Loose, withRuntime({{"GameMain", kMain}, {"a/b", "return {}"}}));
    boot(Source::Loose);
    manager->StartLua();
    lua_State* first = manager->luaState();
    manager->StartLua();
    // A second start must change nothing: the same state pointer, GameMain run once, and a single
    // looper on the object. Rebuilding would show up in at least one of these three checks.
    EXPECT_EQ(manager->luaState(), first);
    EXPECT_EQ(global<int>("started"), 1);
    EXPECT_EQ(owner->getComponents(lua::LuaLooper::staticType()).size(), 1u);
}

TEST_F(LuaManagerTest, QuitAndDestructionRunOnApplicationQuitOnce) {
    place(Source::Loose, withRuntime({{"GameMain", kMain}, {"a/b", "return {}"}}));
    boot(Source::Loose);
    manager->StartLua();
    engine->sendApplicationQuit();
    EXPECT_EQ(manager->luaState(), nullptr);
    EXPECT_FALSE(manager->started());
    // After the quit event the state is already gone, so Destroy and the destruction of the owner
    // must both find nothing left to do; a repeated callback would raise the count to 2.
    manager->Destroy();
    engine->world().destroy(owner);
    engine->step(0.1);
    EXPECT_EQ(logCount("script quit"), 1u);
}

TEST_F(LuaManagerTest, PauseIsForwarded) {
    place(Source::Loose, withRuntime({{"GameMain", kMain}, {"a/b", "return {}"}}));
    boot(Source::Loose);
    engine->sendApplicationPause(true);  // before the start: nothing to tell
    manager->StartLua();
    engine->sendApplicationPause(true);
    engine->sendApplicationPause(false);
    // A pause of true was sent twice, yet one line is expected, because the event before the start
    // must not even be logged.
    EXPECT_EQ(logCount("OnApplicationPause:True"), 1u);
    EXPECT_EQ(logCount("script pause true"), 1u);
    EXPECT_EQ(logCount("script pause false"), 1u);
}

TEST_F(LuaManagerTest, OpensTheNativeModules) {
    // Each line combines its result with the earlier ones, so one failure leaves ok false.
    // bit.band(6, 3) is binary 110 and 011, which gives 010, or 2; the bytes 1 and 0 read as u16le
    // give 1 + 0 * 256 = 1.
    place(Source::Loose, withRuntime({{"GameMain", R"(
        local cjson = require "cjson"
        ok = cjson == package.loaded["cjson"] and require("cjson.safe") == package.loaded["cjson.safe"]
        ok = ok and cjson.encode({1}) == "[1]" and lpeg ~= nil and bit.band(6, 3) == 2
        ok = ok and lua_extensions ~= nil and headercvt.read("\1\0", 1, "u16le") == 1
        ok = ok and ("a,b"):split(",")[2] == "b" and zlib ~= nil
    )"}}));
    boot(Source::Loose);
    manager->StartLua();
    EXPECT_TRUE(global<bool>("ok"));
}

TEST_F(LuaManagerTest, JavaSideIsSkippedWithoutAJavaBridge) {
    place(Source::Loose, withRuntime({{"GameMain", "x = 1"}}));
    // The platform setting alone asks for the Java side. Without a bridge the start must log the
    // skip and still go on without throwing.
    boot(Source::Loose, {{"platform", "android"}});
    manager->StartLua();
    EXPECT_TRUE(log.contains("the Java binding is skipped"));
}

TEST_F(LuaManagerTest, ScriptsSeeTheManager) {
    // The script finds the manager by the object name that boot gives it. It runs inside StartLua,
    // so luaState must already be set before GameMain is loaded.
    place(Source::Loose, withRuntime({{"GameMain", R"(
        local m = SceneObject.Find("GameManager"):GetComponent("LuaManager")
        usesBundle = LuaManager.LuaUseAB
        hasState = m.luaState ~= 0
        m:LuaGC()
        version = WicketInterface.GetBuildVersion()
    )"}}));
    boot(Source::Loose);
    manager->StartLua();
    EXPECT_FALSE(global<bool>("usesBundle"));
    EXPECT_TRUE(global<bool>("hasState"));
    EXPECT_FALSE(global<std::string>("version").empty());
}

}  // namespace
}  // namespace fern::host::test

namespace fern::host::test {
namespace {

class DemoMain : public LuaManagerTest, public ::testing::WithParamInterface<Source> {};

// The demo's own main script through every way of shipping it.
TEST_P(DemoMain, RunsAndUsesTheHostServices) {
    std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) / "demo/GameScripts/GameMain.lua");
    std::stringstream main;
    main << in.rdbuf();
    // Only the runtime files are placed beside the demo script, so any further module it came to
    // require would have to be added here.
    place(GetParam(), withRuntime({{"GameMain", main.str()}}));
    boot(GetParam());
    manager->StartLua();
    for (int i = 0; i < 4; ++i)
        engine->step(0.05);
    // Fetches the GameMain table anew on each call, because running the script again may replace
    // it. The table and the field are two pushes, hence the pop of 2.
    auto launches = [&] {
        lua_State* L = manager->luaState();
        lua_getglobal(L, "GameMain");
        lua_getfield(L, -1, "launches");
        lua_Integer n = lua_tointeger(L, -1);
        lua_pop(L, 2);
        return n;
    };
    lua_Integer first = launches();
    // Only a lower bound, because the count is saved between runs; the exact check is the
    // difference of one after the second run.
    EXPECT_GE(first, 1);
    manager->DoFile("GameMain");  // run again: the saved launch count goes on
    EXPECT_EQ(launches(), first + 1);
    EXPECT_EQ(global<int>("__ANDROID"), 1);
    EXPECT_TRUE(log.contains("GameMain: hello commander"));
    EXPECT_TRUE(log.contains("GameMain: running"));
    EXPECT_TRUE(log.contains("AMF3 bytes, level 3"));
    // Destroy has to come before the next check, as it is what makes the script log its quit line.
    manager->Destroy();
    EXPECT_TRUE(log.contains("GameMain: quit"));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

// Edit is not in this list, so the demo script runs from three of the four sources.
INSTANTIATE_TEST_SUITE_P(LuaManager, DemoMain,
                         ::testing::Values(Source::Loose, Source::Bundle, Source::EncipheredBundle),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace fern::host::test

namespace fern::host::test {
namespace {

TEST_F(LuaManagerTest, JavaSideGetsTheStateOnAndroid) {
    // Each Java method the start calls gets a scripted answer, and the peer field begins at 0 so
    // that the write of the state pointer can be seen.
    auto java = std::make_shared<ScriptedJavaBridge>();
    java->answer("com.mossgate.fernwick.wicket.WicketContext", "initNativeAndroidContext", JavaValue());
    java->answer("org.keplerproject.luajava.LuaHelper", "clearLuaStateList", JavaValue());
    java->answer("org.keplerproject.luajava.LuaHelper", "setLuaState", JavaValue());
    java->defineField("org.keplerproject.luajava.CPtr", "peer", JavaValue(int64_t{0}));
    auto previous = JavaBridge::setCurrent(java);

    place(Source::Loose, withRuntime({{"GameMain", "x = 1"}}));
    boot(Source::Loose, {{"platform", "android"}});
    manager->StartLua();
    // The bridge is shared by the whole process, so the earlier one is put back right after the
    // start. The local pointer keeps the recorded calls readable.
    JavaBridge::setCurrent(previous);

    EXPECT_EQ(java->callsTo("com.mossgate.fernwick.wicket.WicketContext", "initNativeAndroidContext").size(),
              1u);
    EXPECT_EQ(java->callsTo("org.keplerproject.luajava.LuaHelper", "clearLuaStateList").size(), 1u);
    // The bridge records a write to a field like a call, under the field's name and with the new
    // value as its one argument.
    auto peer = java->callsTo("org.keplerproject.luajava.CPtr", "peer");
    ASSERT_EQ(peer.size(), 1u);
    ASSERT_EQ(peer[0].args.size(), 1u);
    // The state's address travels as a 64-bit integer, so the pointer is cast to intptr_t first
    // and then widened.
    EXPECT_EQ(peer[0].args[0].asLong(),
              static_cast<int64_t>(reinterpret_cast<intptr_t>(manager->luaState())));
    auto handed = java->callsTo("org.keplerproject.luajava.LuaHelper", "setLuaState");
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0].args.size(), 1u);
    // The object given to setLuaState must be the very CPtr whose peer was set, not another one.
    EXPECT_EQ(handed[0].args[0].asObject(), peer[0].object);
    EXPECT_EQ(java->liveHandles(), 0u) << "every Java handle taken on the way is released";
    EXPECT_TRUE(log.contains("the LuaJava probe is skipped"));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

}  // namespace
}  // namespace fern::host::test
