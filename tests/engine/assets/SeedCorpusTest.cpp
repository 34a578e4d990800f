// The fuzz target's seed bundles in fuzz/corpus/asset_bundle/ are written by the writer from the definitions
// below. Run this test with FERN_WRITE_ASSET_SEEDS=1 to write them again after a format change; without it,
// the test checks that the committed seeds still open and hold exactly what is defined here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "BundleTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"

namespace fern {
namespace {

struct SeedAsset {
    std::string name;
    AssetType type;
    std::string bytes;
    bool compress;
};

struct Seed {
    const char* file;
    std::vector<SeedAsset> assets;
};

std::vector<Seed> seeds() {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    return {
        {"empty.ab", {}},
        {"one_script.ab", {{"lua/main.lua", AssetType::Bytes, "print('hello')\n", false}}},
        {"deflated.ab",
         {{"data/map.bytes", AssetType::MapData, std::string(300, '\1') + "map", true},
          {"ui/login.template.json", AssetType::Template, "{\"format\": 1, \"objects\": []}", true}}},
        {"every_type.ab",
         {{"a.txt", AssetType::Bytes, "\xEF\xBB\xBFtext", false},
          {"b.template.json", AssetType::Template, "{}", true},
          {"c.png", AssetType::Texture, png, false},
          {"d.sprite", AssetType::Sprite, "{\"texture\":\"c.png\",\"rect\":[0,0,4,4]}", true},
          {"e.ttf", AssetType::Font, std::string("\0\1\0\0", 4), false},
          {"f.map", AssetType::MapData, "", false},
          {"g.skel", AssetType::SkeletonData, std::string(64, 's'), true},
          {"h.mat", AssetType::Material, "{\"shader\":\"ui\"}", false},
          {"i.gesture", AssetType::GestureTemplate, "0,0;1,1", true}}},
    };
}

std::filesystem::path seedFolder() {
    return std::filesystem::path(FERN_SOURCE_DIR) / "fuzz/corpus/asset_bundle";
}

TEST(SeedCorpus, SeedsHoldWhatTheyAreDefinedToHold) {
    const bool write = std::getenv("FERN_WRITE_ASSET_SEEDS") != nullptr;
    for (const Seed& seed : seeds()) {
        auto path = seedFolder() / seed.file;
        if (write) {
            AssetBundleWriter writer;
            for (const SeedAsset& a : seed.assets)
                ASSERT_TRUE(writer.add(a.name, a.type, a.bytes, a.compress));
            ASSERT_TRUE(writer.writeToFile(path)) << writer.error();
        }
        auto load = AssetBundle::loadFromFile(path);
        ASSERT_TRUE(load) << load.error;
        ASSERT_EQ(load.bundle->allAssetNames().size(), seed.assets.size()) << seed.file;
        for (const SeedAsset& a : seed.assets) {
            Asset* asset = load.bundle->loadAsset(a.name, a.type);
            ASSERT_NE(asset, nullptr) << seed.file << ": " << a.name;
            EXPECT_EQ(asset->bytes(), test::bytesOf(a.bytes)) << seed.file << ": " << a.name;
        }
        load.bundle->unload(true);
    }
}

}  // namespace
}  // namespace fern
