/*
 * Runs the file helpers as Lua scripts see them. The fixture builds an engine on a temporary
 * folder, registers the engine and file bindings in the Lua state and puts the folder's path in
 * the global "root". Scripts then leave their results in globals, which eval reads back for the
 * checks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/lua/EngineBindings.h"
#include "host/HostBindings.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::host {
namespace {

class FileBindingTest : public lua::test::LuaTest {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(dir.path(), Settings(Settings::Values{{"platform", "android"}}));
        lua::registerEngineBindings(L);
        bindFileUtilities(L);
        // The generic form has forward slashes on each platform, as the joined paths do.
        lua_pushstring(L, dir.path().generic_string().c_str());
        lua_setglobal(L, "root");
    }
    void TearDown() override {
        engine.reset();
        lua.close();
    }
    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(FileBindingTest, PathsAndHelpersFromScripts) {
    EXPECT_EQ(eval<std::string>("UGFileUtil.ResPath_OutApp"), engine->application().persistentDataPath());
    EXPECT_EQ(eval<std::string>("UGFileUtil.LuaABFileName"), "gamescripts.ab");
    EXPECT_EQ(eval<std::string>("UGFileUtil.PathCombine('', 'x', '', 'y')"), "x/y");
    // After the C++ escapes Lua reads 'a\\b//', which is the text a\b//. The backslash becomes a
    // slash and the two trailing slashes shrink to one separator.
    EXPECT_EQ(eval<std::string>("UGFileUtil.Combine('a\\\\b//', 'c')"), "a/b/c");
    // Names without "local" outlive the chunk, so the checks below can read them.
    run(R"(
        local f = UGFileUtil.Combine(root, "w/s.txt")
        UGFileUtil.CreateDir(UGFileUtil.Combine(root, "w"))
        wrote = UGFileUtil.WriteString(f, "hi")
        text = UGFileUtil.ReadString(f)
        files = UGFileUtil.GetAllFiles(root, true, "*.txt", {})
        entries = GameCore.FileUtility.ListFiles(root, true)
        md5 = UGFileUtil.MD5EncryptString("abc", true)
        local b = UGFileUtil.Combine(root, "w/b.bin")
        UGFileUtil.WriteBytes(b, "a\0b")
        bytes = UGFileUtil.ReadBytes(b)
        missing = UGFileUtil.ReadBytes(UGFileUtil.Combine(root, "none")) == nil
        bytesMd5 = UGFileUtil.MD5EncryptBytes("abc", false)
    )");
    EXPECT_TRUE(eval<bool>("wrote"));
    EXPECT_EQ(eval<std::string>("text"), "hi\n");
    EXPECT_EQ(eval<std::string>("files[1]"), "w/s.txt");
    EXPECT_EQ(eval<std::string>("entries[1].name"), "s.txt");
    // 1.16e17 lies just under 1970 in 100 ns units since 1601, so a zero or a plain Unix time
    // would fail here.
    EXPECT_GT(eval<double>("entries[1].timestamp"), 1.16e17);
    EXPECT_EQ(eval<std::string>("md5"), "900150983CD24FB0D6963F7D28E17F72");
    // The length is given because the text would otherwise end at the zero byte.
    EXPECT_EQ(eval<std::string>("bytes"), std::string("a\0b", 3));
    EXPECT_TRUE(eval<bool>("missing"));
    EXPECT_EQ(eval<std::string>("bytesMd5"), "900150983cd24fb0d6963f7d28e17f72");
    run("UGFileUtil.LuaPath = 'custom'");
    EXPECT_EQ(eval<std::string>("UGFileUtil.LuaPath"), "custom");
    // Drops the assigned path so that it cannot linger for tests that expect the default.
    run("UGFileUtil.LuaPath = nil");
}

}  // namespace
}  // namespace fern::host
