/*
 * Checks lookup, caching and lifetime rules of AssetBundle. A bundle opened from memory or from a
 * file makes an Asset on first load and returns the same pointer afterwards. unload(true) destroys
 * what was loaded, while unload(false) or dropping the bundle hands those assets to
 * AssetKeepAlivePool, where unloadUnusedAssets removes the ones that no Ref points to. The pool is
 * static and shared between tests, so they empty it or finish with unload(true).
 */
#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetKeepAlivePool.h"
#include "engine/core/Ref.h"

namespace fern {
namespace {

using test::bytesOf;

// Builds five assets, three of them Bytes, in an order that the loadAllAssets test relies on. Two
// are added with compression, so loads from this bundle meet both stored forms.
std::vector<uint8_t> sampleBundle() {
    AssetBundleWriter w;
    EXPECT_TRUE(w.add("lua/main.lua", AssetType::Bytes, "print('main')"));
    EXPECT_TRUE(w.add("ui/panel.template.json", AssetType::Template, "{\"format\": 1}", true));
    EXPECT_TRUE(w.add("ui/icon", AssetType::Texture, std::string("\x89PNG\r\n\x1a\n", 8)));
    EXPECT_TRUE(w.add("lua/util.lua", AssetType::Bytes, "return {}", true));
    // Three bytes of UTF-8 byte order mark and five letters: 8 bytes raw, 5 characters as text.
    EXPECT_TRUE(w.add("bom.txt", AssetType::Bytes, "\xEF\xBB\xBFhello"));
    return w.toBytes();
}

class AssetBundleTest : public ::testing::Test {
protected:
    // Empties the pool first because the sizes checked below count from zero. If the load fails,
    // GoogleTest skips the test body, so the tests can use bundle without a null check.
    void SetUp() override {
        AssetKeepAlivePool::releaseAll();
        auto load = AssetBundle::loadFromMemory(sampleBundle(), "sample");
        ASSERT_TRUE(load) << load.error;
        bundle = std::move(load.bundle);
    }
    void TearDown() override {
        // The order matters: dropping a loaded bundle moves its assets into the pool, so the pool
        // has to be emptied after that.
        bundle.reset();
        AssetKeepAlivePool::releaseAll();
    }

    // Constructed before SetUp runs, so an error logged while the bundle loads would show in the
    // error counts too.
    test::LogCapture logs;
    std::unique_ptr<AssetBundle> bundle;
};

TEST_F(AssetBundleTest, LoadsByExactNameAndType) {
    EXPECT_EQ(bundle->name(), "sample");
    EXPECT_TRUE(bundle->contains("lua/main.lua"));
    // Names match exactly: a missing extension is not filled in, and case counts.
    EXPECT_FALSE(bundle->contains("lua/main"));
    EXPECT_FALSE(bundle->contains("LUA/MAIN.LUA"));
    EXPECT_EQ(bundle->assetTypeOf("ui/icon"), AssetType::Texture);

    Asset* main = bundle->loadAsset("lua/main.lua", AssetType::Bytes);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), "print('main')");
    // The same pointer, not an equal copy: a loaded asset is kept and returned again, whether or
    // not the request names a type.
    EXPECT_EQ(bundle->loadAsset("lua/main.lua", AssetType::Bytes), main);
    EXPECT_EQ(bundle->loadAsset("lua/main.lua"), main);
    EXPECT_EQ(bundle->loadAsset("ui/panel.template.json")->text(), "{\"format\": 1}");
    EXPECT_TRUE(logs.errors().empty());
}

TEST_F(AssetBundleTest, TypeMismatchAndUnknownNamesGiveNullAndALogLine) {
    EXPECT_EQ(bundle->loadAsset("lua/main.lua", AssetType::Texture), nullptr);
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].text.find("'lua/main.lua' is a bytes, not a texture"), std::string::npos)
        << logs.errors()[0].text;
    EXPECT_EQ(bundle->loadAsset("missing", AssetType::Bytes), nullptr);
    EXPECT_EQ(bundle->loadAsset("missing"), nullptr);
    // One line for the type mismatch and one for each of the two unknown names.
    EXPECT_EQ(logs.errors().size(), 3u);
    // A failed typed load leaves the asset loadable under its real type.
    EXPECT_EQ(bundle->loadedAssetCount(), 0u);
    EXPECT_NE(bundle->loadAsset("lua/main.lua", AssetType::Bytes), nullptr);
}

TEST_F(AssetBundleTest, LoadAllAssetsKeepsBundleOrderAndFiltersByType) {
    // Bundle order is the order of the add() calls. The three scripts keep it although assets of
    // other types lie between them.
    auto scripts = bundle->loadAllAssets(AssetType::Bytes);
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0]->name(), "lua/main.lua");
    EXPECT_EQ(scripts[1]->name(), "lua/util.lua");
    EXPECT_EQ(scripts[2]->name(), "bom.txt");
    EXPECT_EQ(bundle->loadAllAssets(AssetType::Font).size(), 0u);
    EXPECT_EQ(bundle->loadAllAssets().size(), 5u);
    // The earlier load of the same assets is reused, so a repeated call gives the same pointers.
    EXPECT_EQ(bundle->loadAllAssets(AssetType::Bytes)[1], scripts[1]);
}

TEST_F(AssetBundleTest, TextDropsAByteOrderMarkButBytesKeepIt) {
    Asset* asset = bundle->loadAsset("bom.txt", AssetType::Bytes);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text(), "hello");
    EXPECT_EQ(asset->bytes().size(), 8u);
}

TEST_F(AssetBundleTest, UnloadAssetDestroysOnlyThatAsset) {
    Ref<Asset> main = bundle->loadAsset("lua/main.lua");
    Ref<Asset> util = bundle->loadAsset("lua/util.lua");
    ASSERT_TRUE(main && util);
    // A Ref does not hold off an explicit unload; main turns false instead.
    EXPECT_TRUE(bundle->unloadAsset(main.get()));
    EXPECT_FALSE(main);
    EXPECT_TRUE(util.alive());
    // After the unload the name is still in the bundle, so this makes a new asset from the
    // payload.
    Asset* again = bundle->loadAsset("lua/main.lua");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "print('main')");

    // An asset that the bundle did not load and a null pointer are both refused, each with an
    // error line.
    Asset stranger("x", AssetType::Bytes, {});
    EXPECT_FALSE(bundle->unloadAsset(&stranger));
    EXPECT_FALSE(bundle->unloadAsset(nullptr));
    EXPECT_EQ(logs.errors().size(), 2u);
}

TEST_F(AssetBundleTest, UnloadTrueDestroysEverythingLoaded) {
    // This turns false on unload although the unique_ptr still owns the object. The calls after
    // the unload therefore reach a living object, which has to answer as an empty bundle would.
    Ref<AssetBundle> bundleRef = bundle.get();
    Ref<Asset> main = bundle->loadAsset("lua/main.lua");
    Ref<Asset> icon = bundle->loadAsset("ui/icon", AssetType::Texture);
    ASSERT_TRUE(main && icon);
    bundle->unload(true);
    EXPECT_FALSE(main);
    EXPECT_FALSE(icon);
    EXPECT_FALSE(bundleRef);
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_FALSE(bundle->contains("lua/main.lua"));
    EXPECT_TRUE(bundle->allAssetNames().empty());
    EXPECT_EQ(bundle->loadAsset("lua/main.lua"), nullptr);
    EXPECT_TRUE(bundle->loadAllAssets().empty());
    // With unload(true) the assets are destroyed at once and do not pass to the pool.
    EXPECT_EQ(AssetKeepAlivePool::size(), 0u);
    bundle->unload(false);  // a second unload does nothing
}

TEST_F(AssetBundleTest, UnloadFalseKeepsLoadedAssetsAliveUntilUnused) {
    Ref<Asset> main = bundle->loadAsset("lua/main.lua");
    Asset* util = bundle->loadAsset("lua/util.lua");  // loaded, then nobody holds a Ref to it
    ASSERT_TRUE(main && util);
    bundle->unload(false);
    bundle.reset();
    ASSERT_TRUE(main.alive());
    EXPECT_EQ(main->text(), "print('main')");
    // Both loaded assets moved to the pool, main with a Ref to it and util without one.
    EXPECT_EQ(AssetKeepAlivePool::size(), 2u);

    // Returns how many assets it destroyed: util goes, main stays. The raw pointer util must not
    // be used from here on.
    EXPECT_EQ(AssetBundle::unloadUnusedAssets(), 1u);
    EXPECT_TRUE(main.alive());
    EXPECT_EQ(AssetKeepAlivePool::size(), 1u);

    Ref<Asset> copy = main;
    main = nullptr;
    EXPECT_EQ(AssetBundle::unloadUnusedAssets(), 0u);  // `copy` still refers to it
    copy = nullptr;
    EXPECT_EQ(AssetBundle::unloadUnusedAssets(), 1u);
    EXPECT_EQ(AssetKeepAlivePool::size(), 0u);
}

TEST_F(AssetBundleTest, DroppingALoadedBundleKeepsItsAssets) {
    Ref<Asset> icon = bundle->loadAsset("ui/icon");
    // There is no unload() before this; destroying a loaded bundle has the effect of unload(false)
    // on its assets.
    bundle.reset();
    ASSERT_TRUE(icon.alive());
    EXPECT_EQ(icon->bytes().size(), 8u);
    // Unlike unloadUnusedAssets, this destroys assets that still have a Ref.
    AssetKeepAlivePool::releaseAll();
    EXPECT_FALSE(icon);
}

TEST(AssetBundleMemory, KeepsItsOwnCopyOfTheBytes) {
    std::vector<uint8_t> bytes = sampleBundle();
    auto load = AssetBundle::loadFromMemory(std::span<const uint8_t>(bytes));
    ASSERT_TRUE(load) << load.error;
    // The source is overwritten and then freed, so a bundle that kept only a view of the caller's
    // bytes could not give the text back.
    std::fill(bytes.begin(), bytes.end(), 0);
    bytes.clear();
    bytes.shrink_to_fit();
    Asset* main = load.bundle->loadAsset("lua/main.lua");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), "print('main')");
    // No fixture empties the pool for this test; unload(true) leaves nothing behind in it.
    load.bundle->unload(true);
}

TEST(AssetBundleFile, LoadsFromFileAndReadsPayloadsOnDemand) {
    test::TempDir dir;
    auto path = dir / "sample.ab";
    AssetBundleWriter w;
    ASSERT_TRUE(w.add("a", AssetType::Bytes, "first"));
    ASSERT_TRUE(w.add("b", AssetType::MapData, std::string(4000, 'm'), true));
    ASSERT_TRUE(w.writeToFile(path)) << w.error();
    auto load = AssetBundle::loadFromFile(path);
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.bundle->name(), path.string());

    // Replacing the file on disk (as the updater does) does not disturb the open bundle.
    AssetBundleWriter other;
    ASSERT_TRUE(other.add("c", AssetType::Bytes, "other"));
    ASSERT_TRUE(other.writeToFile(path));
    // Both assets are loaded for the first time after the path already holds another bundle, so
    // their bytes must come from the file as it was opened, not from opening the path again.
    ASSERT_NE(load.bundle->loadAsset("b", AssetType::MapData), nullptr);
    EXPECT_EQ(load.bundle->loadAsset("b")->bytes().size(), 4000u);
    EXPECT_EQ(load.bundle->loadAsset("a")->text(), "first");
    load.bundle->unload(true);
}

TEST(AssetBundleFile, MissingFileOrFolderGivesAClearError) {
    test::TempDir dir;
    auto missing = AssetBundle::loadFromFile(dir / "nope.ab");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("nope.ab"), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;
    // A folder does exist, so it gets an error of its own and not the one for a path that cannot
    // be opened.
    auto folder = AssetBundle::loadFromFile(dir.path());
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.error.find("not a regular file"), std::string::npos) << folder.error;
}

}  // namespace
}  // namespace fern
