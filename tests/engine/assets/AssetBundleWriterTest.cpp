/*
 * Checks AssetBundleWriter by reading back what it wrote, through AssetBundle or as raw bytes.
 * add() collects named payloads and refuses a bad one by returning false and setting error();
 * toBytes() and writeToFile() then produce the same bundle bytes. The file tests count directory
 * entries to show that neither a finished nor a failed write leaves anything extra.
 */
#include "engine/assets/AssetBundleWriter.h"

#include <gtest/gtest.h>

#include <fstream>

#include "BundleTestSupport.h"
#include "engine/assets/AssetBundle.h"

namespace fern {
namespace {

using test::bytesOf;

// Binary mode keeps the bytes as they are on platforms that convert line ends. A file that cannot
// be opened gives an empty vector.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every type, both stored forms, including empty and binary payloads.
TEST(AssetBundleWriter, RoundTripsEveryTypeCompressedAndPlain) {
    std::vector<uint8_t> binary(3000);
    // A repeatable pattern that varies from byte to byte: i = 1 gives 7919 >> 3 = 989, cut to 221,
    // and i = 2 gives 1979, cut to 187.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<uint8_t>((i * 7919) >> 3);
    AssetBundleWriter writer;
    struct Expected {
        std::string name;
        AssetType type;
        std::vector<uint8_t> bytes;
    };
    std::vector<Expected> expected;
    int n = 0;
    for (AssetType type : kAllAssetTypes) {
        for (bool compress : {false, true}) {
            // Payloads rotate in threes while compress alternates in twos, so six additions cover
            // each kind in both forms: n = 0 is empty and plain, n = 3 empty and compressed. The
            // appended n makes the text payloads differ.
            std::vector<uint8_t> bytes = (n % 3 == 0)   ? std::vector<uint8_t>{}
                                         : (n % 3 == 1) ? binary
                                                        : bytesOf(std::string(500, 'a') + std::to_string(n));
            // Type and form together make the name unique; add() would refuse a repeated one.
            std::string name = "dir/" + std::string(assetTypeName(type)) + (compress ? ".z" : ".plain");
            ASSERT_TRUE(writer.add(name, type, bytes, compress)) << writer.error();
            expected.push_back({name, type, bytes});
            ++n;
        }
    }
    auto load = AssetBundle::loadFromMemory(writer.toBytes());
    ASSERT_TRUE(load) << load.error;
    std::vector<std::string> names;
    for (const auto& e : expected)
        names.push_back(e.name);
    // The names come back in the order in which they were added.
    EXPECT_EQ(load.bundle->allAssetNames(), names);
    for (const auto& e : expected) {
        Asset* asset = load.bundle->loadAsset(e.name, e.type);
        ASSERT_NE(asset, nullptr) << e.name;
        EXPECT_EQ(asset->name(), e.name);
        EXPECT_EQ(asset->assetType(), e.type);
        EXPECT_EQ(asset->bytes(), e.bytes) << e.name;
    }
}

TEST(AssetBundleWriter, CompressionShrinksRepetitivePayloads) {
    std::string text(20000, 'x');
    AssetBundleWriter plain, deflated;
    ASSERT_TRUE(plain.add("a", AssetType::Bytes, text));
    ASSERT_TRUE(deflated.add("a", AssetType::Bytes, text, true));
    // The plain bundle holds all 20000 bytes, so the deflated one has roughly 2000 for header,
    // index and payload together.
    EXPECT_LT(deflated.toBytes().size() * 10, plain.toBytes().size());
}

TEST(AssetBundleWriter, RejectsDuplicateAndInvalidNames) {
    AssetBundleWriter writer;
    ASSERT_TRUE(writer.add("lua/main.lua", AssetType::Bytes, "print(1)"));
    // A different type does not free the name: names are unique across the whole bundle.
    EXPECT_FALSE(writer.add("lua/main.lua", AssetType::Template, "{}"));
    EXPECT_NE(writer.error().find("already"), std::string::npos) << writer.error();

    // Empty, one byte too long, ending inside a UTF-8 sequence, and holding a NUL, which needs the
    // explicit length of 5 to get into the string.
    const std::string bad[] = {"", std::string(bundle_format::kMaxNameBytes + 1, 'n'), "bad\xC3",
                               std::string("nul\0x", 5)};
    for (const std::string& name : bad)
        EXPECT_FALSE(writer.add(name, AssetType::Bytes, "x")) << name;
    EXPECT_FALSE(writer.add("badtype", static_cast<AssetType>(0), "x"));
    // The refused calls left nothing behind, so only the first asset counts, and the writer still
    // accepts the good names that follow.
    EXPECT_EQ(writer.assetCount(), 1u);
    EXPECT_TRUE(writer.add(std::string(bundle_format::kMaxNameBytes, 'n'), AssetType::Bytes, "x"));
    EXPECT_TRUE(writer.add("ñame/汉字", AssetType::Bytes, "x"));
}

TEST(AssetBundleWriter, WriteToFileReplacesAtomically) {
    test::TempDir dir;
    // The folder "sub" does not exist yet; writeToFile has to create it.
    auto path = dir / "sub" / "game.ab";
    AssetBundleWriter first;
    ASSERT_TRUE(first.add("a", AssetType::Bytes, "one"));
    ASSERT_TRUE(first.writeToFile(path)) << first.error();
    AssetBundleWriter second;
    ASSERT_TRUE(second.add("b", AssetType::Bytes, "two", true));
    ASSERT_TRUE(second.writeToFile(path)) << second.error();
    // The second bundle replaces the first completely. Calling toBytes() after the write still
    // gives the same bytes.
    EXPECT_EQ(readFile(path), second.toBytes());
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(AssetBundleWriter, FailedWriteLeavesNoTraceAndReportsIt) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "taken.ab");  // a folder where the file should go
    AssetBundleWriter writer;
    ASSERT_TRUE(writer.add("a", AssetType::Bytes, "one"));
    EXPECT_FALSE(writer.writeToFile(dir / "taken.ab"));
    EXPECT_NE(writer.error().find("taken.ab"), std::string::npos) << writer.error();
    // The folder in the way is left as it was. It is also the one entry counted next, so no
    // temporary file remains beside it.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.ab"));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

}  // namespace
}  // namespace fern
