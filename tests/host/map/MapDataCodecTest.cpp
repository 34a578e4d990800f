/*
 * Checks the binary form of map data: valid maps survive the trip to bytes and back, and damaged
 * bytes are refused with an error that says where or why. Most tests encode a map with ToBytes,
 * change the bytes at a known position and look for a phrase in the error from FromBytes. The
 * positions follow from the layout of a fresh map, so a change to the header or to the order of
 * the kinds moves them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MapSamples.h"
#include "host/map/MapDataCodec.h"

namespace fern::host::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Two maps are equal when their JSON forms are: the JSON form prints every stored field.
void expectSameMap(const MapData& a, const MapData& b) {
    EXPECT_EQ(MapDataCodec::ToJson(a).dump(), MapDataCodec::ToJson(b).dump());
}

TEST(MapDataCodec, EveryKindRoundTripsThroughBytes) {
    auto data = everyKindMap();
    Bytes bytes = MapDataCodec::ToBytes(*data);
    std::string error;
    auto back = MapDataCodec::FromBytes(bytes, error);
    ASSERT_TRUE(back) << error;
    expectSameMap(*data, *back);
    EXPECT_EQ(back->Version, 7);
    EXPECT_EQ(back->MapInfo->Name, "map_12");
    EXPECT_FALSE(back->Needles.has_value()) << "an absent kind stays absent";
    ASSERT_TRUE(back->Limits.has_value()) << "an empty kind stays empty";
    EXPECT_TRUE(back->Limits->empty());
    ASSERT_EQ(back->Walls->size(), 2u);
    EXPECT_EQ((*back->Walls)[1]->row, -1);
    // The largest 32-bit signed value here and the row of -1 above show that numbers keep their
    // full range and sign.
    EXPECT_EQ((*back->EnemyDoors)[0]->b_ID, 2147483647);
    EXPECT_EQ((*back->TransDoors)[0]->Left->OutID, "exit \xe5\x87\xba");
    // Encoding the decoded map must give the same bytes again, so one map has one encoding.
    EXPECT_EQ(MapDataCodec::ToBytes(*back), bytes) << "the bytes are canonical";
}

TEST(MapDataCodec, AFreshMapIsAHeaderAndElevenAbsentKinds) {
    MapData fresh;
    Bytes bytes = MapDataCodec::ToBytes(fresh);
    // magic, layout, Version, empty name, GroundIndex, eleven absence marks
    EXPECT_EQ(bytes.size(), 4u + 2 + 4 + 4 + 4 + 11);
    std::string error;
    auto back = MapDataCodec::FromBytes(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Version, 1);
    EXPECT_EQ(back->MapInfo->GroundIndex, 1);
    EXPECT_EQ(back->recordCount(), 0u);
}

TEST(MapDataCodec, EveryTruncationIsRefusedWithTheReason) {
    Bytes bytes = MapDataCodec::ToBytes(*everyKindMap());
    // Runs from an empty input up to one byte short of the whole. The span shortens the view
    // without copying, and each cut must be refused with the byte position in the error.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        auto cut = MapDataCodec::FromBytes(std::span(bytes.data(), n), error);
        EXPECT_FALSE(cut) << "cut at " << n;
        EXPECT_NE(error.find("map data at byte"), std::string::npos) << error;
    }
}

// Byte positions in the payload of a fresh map (see AFreshMapIsAHeaderAndElevenAbsentKinds).
constexpr size_t kNameLength = 10;
// The name length follows 4 bytes of magic, 2 of layout and 4 of Version, at 10. The first mark
// follows that length and the ground index, 10 + 4 + 4 = 18, which holds only while the name is
// empty.
constexpr size_t kFirstMark = 18;

// One way to spoil the payload of a fresh map, with the phrase that the error must contain.
struct Damage {
    const char* what;
    size_t at;
    std::vector<uint8_t> put;  // written over the bytes from `at`
    const char* expected;      // part of the error
};

TEST(MapDataCodec, MalformedPayloadsAreRefusedWithTheReason) {
    const Damage cases[] = {
        {"magic", 0, {'F', 'W', 'A', 'B'}, "not map data"},
        {"layout version", 4, {2, 0}, "layout version 2 is not 1"},
        {"oversized name", kNameLength, {0xff, 0xff, 0xff, 0x7f}, "a text of 2147483647 bytes"},
        {"name not in UTF-8", kNameLength, {1, 0, 0, 0, 0xc0}, "MapInfo.Name: the text is not UTF-8"},
        {"presence mark", kFirstMark, {2}, "Blocks: presence mark 2"},
        {"record count beyond the payload",
         kFirstMark,
         {1, 0xff, 0xff, 0xff, 0xff},
         "4294967295 records cannot fit"},
        {"count claiming more records than bytes", kFirstMark, {1, 1, 0, 0, 0}, "1 records cannot fit"},
    };
    // Numbers are stored lowest byte first, so ff ff ff 7f reads as 2147483647. In the last case
    // the count of 1 ends at byte 23 of 29, and the 6 bytes left are too few for a record. The
    // byte c0 never occurs in valid UTF-8.
    for (const Damage& c : cases) {
        Bytes bytes = MapDataCodec::ToBytes(MapData());
        // Grows the payload if the damage reaches past its end, since std::copy would otherwise
        // write outside the vector.
        if (c.at + c.put.size() > bytes.size()) bytes.resize(c.at + c.put.size());
        std::copy(c.put.begin(), c.put.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        std::string error;
        EXPECT_FALSE(MapDataCodec::FromBytes(bytes, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

TEST(MapDataCodec, ATruthValueOtherThanZeroOrOneIsRefused) {
    MapData data;
    // One wall is the only record, so its last field can be found by counting back from the end of
    // the payload.
    data.Walls.emplace({record<mgd_wall>("w", 1, 1, MapConfig::GridType::t_wall1)});
    Bytes bytes = MapDataCodec::ToBytes(data);
    // The wall's Bottom flag is the byte before the last absence mark (Arenaslots).
    bytes[bytes.size() - 2] = 7;
    std::string error;
    EXPECT_FALSE(MapDataCodec::FromBytes(bytes, error));
    EXPECT_NE(error.find("Bottom: 7 is not a truth value"), std::string::npos) << error;
}

TEST(MapDataCodec, TrailingBytesAreRefused) {
    Bytes bytes = MapDataCodec::ToBytes(*everyKindMap());
    // The map before the extra byte is complete and valid, so the refusal can only come from the
    // check for leftover bytes.
    bytes.push_back(0);
    std::string error;
    EXPECT_FALSE(MapDataCodec::FromBytes(bytes, error));
    EXPECT_NE(error.find("1 bytes after the last record"), std::string::npos) << error;
}

}  // namespace
}  // namespace fern::host::test
