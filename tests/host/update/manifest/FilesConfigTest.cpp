/*
 * Checks the manifest's binary encoding, its checks on file names, its lookups and its copying of
 * header fields. Most tests build a manifest in memory with the node and sample helpers, encode it
 * with toBytes() and decode it with FromBytes() or read(). Others start from bytes put together by
 * hand, whose count and trailer can be made to disagree with the rest. Damaged data is expected to
 * end in an error or an exception, while a single unacceptable file name costs only its own node.
 */
#include "host/update/FilesConfig.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/update/BitRecover.h"
#include "support/LogCapture.h"

namespace fern::host::Update_1_2 {
namespace {

using NodePtr = FilesConfig::NodePtr;

// The defaults let a test spell out only the fields it depends on. Each call allocates a fresh
// node, so changing one never affects another manifest.
NodePtr node(std::string name, std::string hash, std::int64_t size = 10, std::uint8_t require = 0,
             std::uint8_t position = 0, std::int32_t property = -1) {
    auto n = std::make_shared<FilesConfig::FileNode>();
    n->fileName = std::move(name);
    n->hash = std::move(hash);
    n->size = size;
    n->requireType = require;
    n->position = position;
    n->property = property;
    return n;
}

// The values are picked to expose lossy encoding: 123456789012 and 5000000000 don't fit in 32
// bits, one hash is in capitals, and the three nodes differ in requireType, position and property,
// so swapped or narrowed fields would show.
FilesConfig sample() {
    FilesConfig config("android", true);
    config.timeString = "2024-05-01 10:00";
    config.appversion = "1.2.0";
    config.hash = "h1";
    config.version = 7;
    config.size = 123456789012;
    config.addFile(node("gamescripts.ab", "aa11", 300, 0, 1, -1));
    config.addFile(node("ui/panel_dice.ab", "BB22", 40, 1, 2, 15));
    config.addFile(node("maps/raid_map3.ab", "cc33", 5000000000, 1, 0, 19));
    return config;
}

// Bytes of a manifest written field by field, so that the layout is checked independently of write().
std::vector<uint8_t> handWritten(std::int32_t count, const std::vector<std::string>& names,
                                 const std::string& trailer) {
    BitRecover br;
    br.StartBytes();
    // The order of these calls is the file layout, and the explicit integer types fix how many
    // bytes each value takes. Changing a type here shifts everything after it.
    br.addBytes(std::int32_t{2});
    br.addBytes("t");
    br.addBytes("p");
    br.addBytes("a");
    br.addBytes("hh");
    br.addBytes(false);
    br.addBytes(std::int32_t{3});
    br.addBytes(std::int64_t{9});
    // The count is written as given, not taken from names, so a caller can announce -1 or far more
    // nodes than follow.
    br.addBytes(count);
    for (const std::string& name : names) {
        br.addBytes(std::string_view(name));
        br.addBytes("x");
        br.addBytes(std::int64_t{1});
        br.addBytes(uint8_t{0});
        br.addBytes(uint8_t{2});
        br.addBytes(std::int32_t{-1});
    }
    // The trailer has to repeat the header hash "hh" for a checked read to succeed; passing other
    // text produces a mismatch in otherwise valid data.
    br.addBytes(std::string_view(trailer));
    return br.EndBytes();
}

TEST(FilesConfigTest, NewManifestDefaults) {
    FilesConfig config;
    EXPECT_EQ(config.formatVersion, 2);
    EXPECT_EQ(config.version, -1);
    EXPECT_TRUE(config.appversion.empty());
    EXPECT_TRUE(config.list.empty());
    FilesConfig withPlatform("ios", true);
    EXPECT_EQ(withPlatform.platform, "ios");
    EXPECT_TRUE(withPlatform.luaAB);
}

TEST(FilesConfigTest, EmptyManifestLengthAndLayout) {
    FilesConfig config("plat", false);
    config.timeString = "tt";
    config.appversion = "1.0";
    config.hash = "abcd";
    const std::vector<uint8_t> bytes = config.toBytes();
    // 4 + (2+t) + (2+p) + (2+a) + (2+h) + 1 + 4 + 8 + 4 + (2+h)
    EXPECT_EQ(bytes.size(), 4u + (2 + 2) + (2 + 4) + (2 + 3) + (2 + 4) + 1 + 4 + 8 + 4 + (2 + 4));
    // The format version takes four bytes, lowest first, and the next two are the length of "tt".
    // Text is therefore length-prefixed with two bytes and has no terminator.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<uint8_t>{2, 0, 0, 0, 2, 0}));
    // version -1 after luaAB, then size 0 and count 0, then the trailer.
    const size_t afterStrings = 4 + 4 + 6 + 5 + 6;
    // The format version and the four texts take 4 + 4 + 6 + 5 + 6 = 25 bytes, so byte 25 is the
    // luaAB flag and bytes 26 to 29 hold the version.
    EXPECT_EQ(bytes[afterStrings], 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + afterStrings + 1, bytes.begin() + afterStrings + 5),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "abcd");
}

TEST(FilesConfigTest, RoundTripKeepsEveryField) {
    const FilesConfig config = sample();
    const std::vector<uint8_t> bytes = config.toBytes();
    std::string error;
    auto back = FilesConfig::FromBytes(bytes, true, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->toJson(), config.toJson());
    // Encoding the decoded manifest again must give identical bytes, which also covers anything
    // the JSON form might not show.
    EXPECT_EQ(back->toBytes(), bytes);
}

TEST(FilesConfigTest, HandWrittenLayoutDecodes) {
    auto config = FilesConfig::FromBytes(handWritten(1, {"a.ab"}, "hh"), true);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->timeString, "t");
    EXPECT_EQ(config->platform, "p");
    EXPECT_EQ(config->appversion, "a");
    EXPECT_EQ(config->hash, "hh");
    EXPECT_EQ(config->version, 3);
    EXPECT_EQ(config->size, 9);
    ASSERT_EQ(config->list.size(), 1u);
    EXPECT_EQ(config->list[0]->fileName, "a.ab");
    EXPECT_EQ(config->list[0]->position, 2);
    EXPECT_EQ(config->list[0]->property, -1);
}

// The second argument of FromBytes decides whether a wrong trailer rejects the manifest. Without
// the check, the same bytes give a usable one.
TEST(FilesConfigTest, TrailerMismatchIsReportedButStillRead) {
    const std::vector<uint8_t> bytes = handWritten(1, {"a.ab"}, "other");
    EXPECT_FALSE(FilesConfig::FromBytes(bytes, true));
    auto unchecked = FilesConfig::FromBytes(bytes, false);
    ASSERT_TRUE(unchecked);
    EXPECT_EQ(unchecked->list.size(), 1u);

    FilesConfig config;
    BitRecover br;
    br.StartRead(bytes);
    // On a mismatch read() returns false although the object is already filled, so a caller has to
    // test the result and can't infer failure from empty fields. Structural damage is different:
    // it throws.
    EXPECT_FALSE(config.read(br));
    EXPECT_EQ(config.hash, "hh");
}

TEST(FilesConfigTest, MalformedBytesFailCleanlyAndChangeNothing) {
    const std::vector<uint8_t> good = sample().toBytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The sample encodes to 176 bytes, so half of it ends at byte 88, inside the eight-byte size
    // of the first node. Its trailer is two length bytes plus "h1", so dropping three bytes leaves
    // only half of the length. The order of the entries matters, because the second one is used
    // again below.
    std::vector<Case> cases = {
        {"empty", {}},
        {"truncated in a node", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"truncated trailer", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"negative count", handWritten(-1, {}, "hh")},
        {"count beyond the data", handWritten(0x7FFFFFFF, {"a"}, "hh")},
    };
    for (const Case& c : cases) {
        std::string error;
        // The trailer check is off, so each failure must come from the structure of the data and
        // not from a hash comparison.
        EXPECT_FALSE(FilesConfig::FromBytes(c.bytes, false, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The target already holds data. The cut bytes have a complete header, so an unchanged result
    // shows that read() assigns nothing until the nodes and trailer have been decoded as well.
    FilesConfig kept = sample();
    const auto before = kept.toJson();
    BitRecover br;
    br.StartRead(cases[1].bytes);
    EXPECT_THROW(kept.read(br), BitRecoverError);
    EXPECT_EQ(kept.toJson(), before);
}

TEST(FilesConfigTest, NamesThatLeaveTheFolderAreRefused) {
    // Backslashes and drive letters are refused along with parent steps, absolute paths, empty
    // segments and control characters. The name with a NUL needs its explicit length of 3; built
    // from the literal alone it would stop at "a", an acceptable name.
    const std::vector<std::string> bad = {
        "../x",  "a/../../x", "/etc/passwd",          "C:/x", "c:x", "a\\b", "..\\x", "", "a//b", "./a", "a/",
        "a/./b", "..",        std::string("a\0b", 3), "a\nb"};
    for (const std::string& name : bad)
        EXPECT_FALSE(FilesConfig::SafeFileName(name)) << name;
    // Dots are refused only when they make up a whole path segment, so "x..y.ab" and ".hidden"
    // pass.
    for (const char* name : {"a.ab", "ui/panel.ab", "x..y.ab", "deep/er/file_1.bytes", ".hidden"})
        EXPECT_TRUE(FilesConfig::SafeFileName(name)) << name;

    fern::test::LogCapture log;
    auto config =
        FilesConfig::FromBytes(handWritten(4, {"ok.ab", "../evil.ab", "/abs.ab", "fine/b.ab"}, "hh"), true);
    ASSERT_TRUE(config);
    // A refused node is skipped and logged without failing the manifest. Its remaining fields
    // still have to be consumed, otherwise the following node and the checked trailer would be
    // read from the wrong position.
    ASSERT_EQ(config->list.size(), 2u);
    EXPECT_EQ(config->list[0]->fileName, "ok.ab");
    EXPECT_EQ(config->list[1]->fileName, "fine/b.ab");
    EXPECT_TRUE(log.contains(LogLevel::Error, "../evil.ab"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "/abs.ab"));

    FilesConfig built;
    // Adding in memory applies the same name rule and reports a refusal through the return value,
    // leaving the list as it was.
    EXPECT_FALSE(built.addFile(node("..\\up.ab", "h")));
    EXPECT_TRUE(built.list.empty());
}

TEST(FilesConfigTest, LookupsWithAndWithoutIndex) {
    FilesConfig config;
    config.addFile(node("a.ab", "ABC"));
    config.addFile(node("b.ab", "def"));
    // Duplicate names are accepted by addFile; which of the two is found depends on the lookup
    // used and on whether the index exists.
    config.addFile(node("a.ab", "second"));

    // Without the index: the first node of the name, hashes compared without letter case.
    EXPECT_EQ(config.GetFileNodeByName("a.ab")->hash, "ABC");
    EXPECT_EQ(config.getFileNode("a.ab")->hash, "ABC");
    EXPECT_EQ(config.GetFileNodeByName("A.AB"), nullptr);
    // haveFile needs both name and hash to match, whereas exitsFile looks at the name alone, so
    // "zzz" is no obstacle to finding b.ab.
    EXPECT_TRUE(config.haveFile(*node("a.ab", "abc")));
    EXPECT_TRUE(config.exitsFile(*node("b.ab", "zzz")));
    EXPECT_FALSE(config.exitsFile(*node("c.ab", "zzz")));

    // With it: a later node of the same name wins and hashes compare exactly.
    config.InitFilesDict();
    EXPECT_EQ(config.GetFileNodeByName("a.ab")->hash, "second");
    // getFileNode keeps returning the first node in list order even after the index is built, so
    // the two lookups give different nodes for a repeated name.
    EXPECT_EQ(config.getFileNode("a.ab")->hash, "ABC");
    EXPECT_FALSE(config.haveFile(*node("b.ab", "DEF")));
    EXPECT_TRUE(config.haveFile(*node("b.ab", "def")));

    // Nodes added after the index was built are found through it.
    config.addFile(node("c.ab", "c"));
    EXPECT_NE(config.GetFileNodeByName("c.ab"), nullptr);
}

TEST(FilesConfigTest, ResourceFullAndNetList) {
    FilesConfig config;
    // Positions 0 and 1 both count as present; only position 2 makes a manifest incomplete.
    config.addFile(node("a.ab", "1", 1, 0, 0));
    config.addFile(node("b.ab", "2", 1, 0, 1));
    EXPECT_TRUE(config.ResourceFull());
    std::vector<NodePtr> ret;
    EXPECT_TRUE(config.ResourceFull(ret));
    config.addFile(node("c.ab", "3", 1, 1, 2));
    config.addFile(node("d.ab", "4", 1, 0, 2));
    EXPECT_FALSE(config.ResourceFull());
    EXPECT_FALSE(config.ResourceFull(ret));
    // The nodes are collected in list order, and requireType plays no part: c.ab has 1, d.ab has
    // 0, and both are listed.
    ASSERT_EQ(ret.size(), 2u);
    EXPECT_EQ(ret[0]->fileName, "c.ab");
    EXPECT_EQ(ret[1]->fileName, "d.ab");
    // The listed nodes are the manifest's own.
    ret[0]->position = 1;
    EXPECT_EQ(config.getFileNode("c.ab")->position, 1);
}

TEST(FilesConfigTest, NamesAndHashes) {
    FilesConfig config;
    config.hash = "f00d";
    EXPECT_EQ(config.HashFileName(), "f00d");
    EXPECT_EQ(config.HashBytesName(), "f00d.bytes");
    EXPECT_EQ(FilesConfig::HashBytesName("x"), "x.bytes");
    EXPECT_EQ(config.HashJsonName(), "f00d.json");
    EXPECT_EQ(node("a.ab", "h")->HashFileName(), "a.ab_h");
    config.addFile(node("a", "ab"));
    config.addFile(node("b", "c"));
    // The digest covers the node hashes joined in list order, "ab" followed by "c". Neither the
    // file names nor the manifest's own hash "f00d" enters it, and reordering the nodes would
    // change the result.
    EXPECT_EQ(config.configHash(), "900150983cd24fb0d6963f7d28e17f72");  // MD5 of "abc"
}

// The target starts with a node of its own, so the test can tell a header copy from a full copy:
// the header fields are overwritten while the list stays.
TEST(FilesConfigTest, CopyBaseInfoLeavesTheList) {
    FilesConfig from = sample();
    FilesConfig to;
    to.addFile(node("own.ab", "1"));
    to.CopyBaseInfo(from);
    EXPECT_EQ(to.hash, "h1");
    EXPECT_EQ(to.version, 7);
    EXPECT_EQ(to.size, 123456789012);
    EXPECT_TRUE(to.luaAB);
    EXPECT_EQ(to.platform, "android");
    EXPECT_EQ(to.appversion, "1.2.0");
    EXPECT_EQ(to.timeString, "2024-05-01 10:00");
    ASSERT_EQ(to.list.size(), 1u);
    EXPECT_EQ(to.list[0]->fileName, "own.ab");
}

TEST(FilesConfigTest, LogConfigDumpsEveryNode) {
    fern::test::LogCapture log;
    sample().LogConfig("files config in app:");
    EXPECT_TRUE(log.contains("FilesConfig start"));
    EXPECT_TRUE(log.contains("files config in app:"));
    EXPECT_TRUE(log.contains("count = 3"));
    // Nodes are logged as compact JSON, with no space after the colon and the slash left
    // unescaped, so a search of the log must use that form.
    EXPECT_TRUE(log.contains("\"fileName\":\"ui/panel_dice.ab\""));
    EXPECT_TRUE(log.contains("FilesConfig end"));
}

}  // namespace
}  // namespace fern::host::Update_1_2
