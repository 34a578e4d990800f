/*
 * Checks how script names are turned into source text, from loose files in search folders and from
 * asset bundles. Tests write scripts into a temporary directory or pack them into in-memory
 * bundles, register these with the loader, and then run them through doFile, require, dofile or
 * loadfile. The results are read back from Lua globals or from error messages. Folders and bundles
 * have to be registered before a script is asked for, and bundles are used after bundle mode is
 * switched on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetBundleWriter.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::lua::test {
namespace {

namespace fs = std::filesystem;

class LoaderTest : public LuaTest {
protected:
    // root must stay declared above the two paths, because members are initialised in declaration
    // order and both paths are built from it.
    fern::test::TempDir root;
    fs::path first = root / "first";
    fs::path second = root / "second";

    void SetUp() override {
        fs::create_directories(first);
        fs::create_directories(second);
    }

    // Packs name and text pairs into a bundle that never touches the disk. The name given here,
    // 'scripts', is the one that error messages show, not the name passed to addSearchBundle. The
    // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    std::unique_ptr<AssetBundle> bundle(const std::vector<std::pair<std::string, std::string>>& assets) {
        AssetBundleWriter writer;
        for (const auto& [name, text] : assets)
            EXPECT_TRUE(writer.add(name, AssetType::Bytes, text));
        AssetBundleLoad load = AssetBundle::loadFromMemory(writer.toBytes(), "scripts");
        EXPECT_TRUE(load) << load.error;
        return std::move(load.bundle);
    }
};

TEST_F(LoaderTest, SearchFoldersAreTriedInOrder) {
    root.write("first/m.lua", "which = 'first'");
    root.write("second/m.lua", "which = 'second'");
    root.write("second/only.lua", "only = true");
    lua.loader().addSearchFolder(first);
    lua.loader().addSearchFolder(second);
    lua.doFile("m");
    EXPECT_EQ(eval<std::string>("which"), "first");
    lua.doFile("only.lua");  // a trailing ".lua" is the same name
    EXPECT_TRUE(eval<bool>("only"));
    root.write("rooted.lua", "rooted = 1");
    // root itself is not a search folder, so this path has to be opened as given, with just the
    // extension added.
    lua.doFile((root / "rooted").string());
    EXPECT_EQ(eval<int>("rooted"), 1);
}

TEST_F(LoaderTest, RequireTurnsDotsIntoFoldersAndNamesChunksByScript) {
    root.write("second/a/b.lua", "local M = {}\nfunction M.fail()\n  error('from b')\nend\nreturn M");
    lua.loader().addSearchFolder(first);
    lua.loader().addSearchFolder(second);
    // The chunk is named after the script, 'a/b', without the search folder or extension, so the
    // message stays the same wherever the script is found.
    EXPECT_EQ(errorOf("require('a.b').fail()"), "a/b:3: from b");
    // Tables compare by identity, so this holds only if the second require returns the cached
    // module instead of running the script again.
    EXPECT_TRUE(eval<bool>("require('a.b') == require('a.b')"));
    EXPECT_TRUE(eval<bool>("type(loadfile('a/b')) == 'function'"));
}

TEST_F(LoaderTest, MissingScriptsListThePlacesSearched) {
    lua.loader().addSearchFolder(first);
    lua.loader().addSearchFolder(second);
    // The places appear in the order the folders were added, each on its own line after a tab.
    std::string places = "\n\tno file '" + (first / "x/y.lua").string() + "'\n\tno file '" +
                         (second / "x/y.lua").string() + "'";
    try {
        lua.doFile("x/y");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(e.message(), "cannot open x/y: No such file or directory" + places);
    }
    std::string required = errorOf("require 'x.y'");
    EXPECT_NE(required.find("module 'x.y' not found:"), std::string::npos) << required;
    EXPECT_NE(required.find(places), std::string::npos) << required;
    EXPECT_EQ(errorOf("dofile('x/y')"), "cannot open x/y: No such file or directory" + places);
    // loadfile does not raise: it returns nil and the message, hence select(2, ...). The last
    // argument to find turns off pattern matching.
    EXPECT_TRUE(eval<bool>("select(2, loadfile('x/y')):find('cannot open x/y', 1, true) == 1"));
}

TEST_F(LoaderTest, BundleModeReadsPrefixedTextAssetsFromTheSingleBundle) {
    root.write("first/GameMain.lua", "where = 'folder'");  // ignored in bundle mode
    lua.loader().addSearchFolder(first);
    // An asset's name is the prefix, the script name and '.lua.bytes', so 'GameMain' becomes
    // 'Assets/GameScripts/GameMain.lua.bytes'. For require, the dots turn into slashes first, so
    // 'a.b' is looked up as 'a/b'.
    lua.loader().addSearchBundle("GameScripts", "Assets/GameScripts/",
                                 bundle({{"Assets/GameScripts/GameMain.lua.bytes", "where = 'bundle'"},
                                         {"Assets/GameScripts/a/b.lua.bytes", "return {answer = 42}"}}));
    lua.loader().setBundleMode(true);
    lua.doFile("GameMain");
    EXPECT_EQ(eval<std::string>("where"), "bundle");
    EXPECT_EQ(eval<int>("require('a.b').answer"), 42);
    try {
        lua.doFile("zz");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(e.message(),
                  "cannot open zz: No such file or directory\n\tno asset "
                  "'Assets/GameScripts/zz.lua.bytes' in bundle 'scripts'");
    }
    lua.loader().dispose();  // forgets the single bundle
    // first/GameMain.lua is still on disk, yet nothing is found. read reports this through its
    // found flag instead of throwing.
    EXPECT_FALSE(lua.loader().read("GameMain").found);
}

TEST_F(LoaderTest, SeveralBundlesAreChosenByTheScriptsFolder) {
    lua.loader().addSearchBundle("lua", "Assets/GameScripts/",
                                 bundle({{"Assets/GameScripts/Top.lua.bytes", "top = true"}}));
    // The bundle name is 'lua' followed by the script's folders in lower case, joined with
    // underscores: UI/Main/Panel is looked up in 'lua_ui_main', while Top, which has no folder, is
    // looked up in 'lua'.
    lua.loader().addSearchBundle("lua_ui_main", "Assets/GameScripts/",
                                 bundle({{"Assets/GameScripts/UI/Main/Panel.lua.bytes", "panel = true"}}));
    lua.loader().setBundleMode(true);
    lua.doFile("Top");
    lua.doFile("UI/Main/Panel");
    EXPECT_TRUE(eval<bool>("top and panel"));
    EXPECT_FALSE(lua.loader().read("Other/Top").found);
}

TEST_F(LoaderTest, DecoderTurnsEncipheredLooseFilesIntoText) {
    root.write("first/secret.lua", "1 = terces");  // "secret = 1" reversed
    lua.loader().addSearchFolder(first);
    lua.loader().setDecoder([](const fs::path&, std::string bytes) -> std::optional<std::string> {
        if (bytes.empty()) return std::nullopt;
        return std::string(bytes.rbegin(), bytes.rend());
    });
    lua.doFile("secret");
    EXPECT_EQ(eval<int>("secret"), 1);
    root.write("first/empty.lua", "");
    // An empty file is valid Lua, so the error comes from the decoder returning nullopt, which
    // rejects the file.
    EXPECT_THROW(lua.doFile("empty"), LuaError);
}

}  // namespace
}  // namespace fern::lua::test
