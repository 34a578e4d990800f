/*
 * Checks the stored forms of a gesture template: the binary payload, the JSON text and the asset
 * inside a bundle. The binary form must return the same floats that went in, while the JSON form
 * runs its points through the normalising step as it loads. Decoders answer null and fill the
 * caller's `error` string on bad input, so the tests look at both. The last test sends encoded
 * payloads through a bundle and reads them back by asset type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "host/input/GestureTemplateAsset.h"
#include "host/input/GestureTemplateCodec.h"
#include "support/LogCapture.h"

namespace fern::host::test {
namespace {

namespace codec = GestureTemplateCodec;

// Takes ints so that characters and values such as 0xff can share one list without narrowing
// errors. The cast keeps the low 8 bits of each.
std::vector<uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(GestureTemplateCodecTest, RoundTripsIdentifierAndPointsExactly) {
    GestureTemplate t("circle", {{0.25f, -0.5f}, {1e-7f, 3.0f}});
    std::vector<uint8_t> bytes = codec::Encode(t);
    // The magic, the version and the flags take six bytes, so a shorter result stops the test
    // before `memcmp` reads it.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::memcmp(bytes.data(), "FWGT", 4), 0);
    std::string error;
    std::unique_ptr<GestureTemplate> back = codec::Decode(bytes, "circle.asset", error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->TemplateID(), "circle");
    EXPECT_EQ(back->name(), "circle.asset");
    ASSERT_EQ(back->PointCount(), 2);
    // Compared without a tolerance: a value such as 1e-7 would show any rounding in the stored
    // form.
    EXPECT_EQ(back->GetPoint(0), Vector2(0.25f, -0.5f));
    EXPECT_EQ(back->GetPoint(1), Vector2(1e-7f, 3.0f));
}

TEST(GestureTemplateCodecTest, ATemplateStoredWithoutIdentifierOrPointsLoadsAsZeroAndEmpty) {
    std::string error;
    // Only the header: the magic, version 1 and no flags, so neither an identifier nor a point
    // list follows.
    auto bare = codec::Decode(bytesOf({'F', 'W', 'G', 'T', 1, 0}), "bare", error);
    ASSERT_NE(bare, nullptr) << error;
    EXPECT_EQ(bare->TemplateID(), "0");
    EXPECT_TRUE(bare->Points().empty());
    // Flags 3 is identifier (1) plus points (2). Both parts are present but empty: two bytes of
    // length 0, then four bytes of count 0. An empty identifier reads back as "0", the same as a
    // missing one.
    auto unnamed = codec::Decode(bytesOf({'F', 'W', 'G', 'T', 1, 3, 0, 0, 0, 0, 0, 0}), "unnamed", error);
    ASSERT_NE(unnamed, nullptr) << error;
    EXPECT_EQ(unnamed->TemplateID(), "0");
}

TEST(GestureTemplateCodecTest, MalformedPayloadsAreRefusedWithAReason) {
    // One point, with its count in four bytes, low byte first. The x bytes 0, 0, 0xc0, 0x7f form
    // 0x7fc00000, a NaN, and y is 0, so the payload has the right length and only the value is
    // wrong.
    std::vector<uint8_t> nan = bytesOf({'F', 'W', 'G', 'T', 1, 2, 1, 0, 0, 0, 0, 0, 0xc0, 0x7f, 0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each payload is meant to fail at one particular check, and `reason` is a word expected in
    // its message. In "points cut short", for example, the count of 2 needs 16 bytes but only 4
    // follow, and in "huge count" nothing follows a count of 0xffffffff.
    const Case cases[] = {
        {"empty", {}, "magic"},
        {"other magic", bytesOf({'F', 'W', 'A', 'B', 1, 0}), "magic"},
        {"future version", bytesOf({'F', 'W', 'G', 'T', 2, 0}), "version"},
        {"no flags", bytesOf({'F', 'W', 'G', 'T', 1}), "flags"},
        {"unknown flag", bytesOf({'F', 'W', 'G', 'T', 1, 4}), "flags"},
        {"identifier cut short", bytesOf({'F', 'W', 'G', 'T', 1, 1, 5, 0, 'a', 'b'}), "identifier"},
        {"identifier too long", bytesOf({'F', 'W', 'G', 'T', 1, 1, 0xff, 0xff}), "identifier"},
        {"points cut short", bytesOf({'F', 'W', 'G', 'T', 1, 2, 2, 0, 0, 0, 0, 0, 0, 0}), "point list"},
        {"huge count", bytesOf({'F', 'W', 'G', 'T', 1, 2, 0xff, 0xff, 0xff, 0xff}), "point list"},
        {"not finite", nan, "not finite"},
        {"trailing bytes", bytesOf({'F', 'W', 'G', 'T', 1, 0, 9}), "after"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(codec::Decode(c.bytes, "bad", error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(GestureTemplateCodecTest, TheJsonFormIsFinishedIntoThirtyTwoNormalisedPoints) {
    std::string error;
    // The stroke is 200 long and flat, so it is scaled to a width of 1 and centred, and x runs
    // from -0.5 to 0.5 in 31 equal steps.
    auto t = codec::FromJson(R"({"templateId": "line", "points": [[100, 200], [300, 200]]})", "line", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->TemplateID(), "line");
    ASSERT_EQ(t->PointCount(), 32);
    EXPECT_NEAR(t->GetPoint(0).x, -0.5f, 1e-5f);
    EXPECT_NEAR(t->GetPoint(31).x, 0.5f, 1e-5f);
    // Loading normalises again, so points that are already normalised must come through a second
    // pass unchanged, within a small rounding error.
    auto back = codec::FromJson(codec::ToJson(*t), "again", error);
    ASSERT_NE(back, nullptr) << error;
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(back->GetPoint(i).x, t->GetPoint(i).x, 1e-5f) << "stable";

    auto empty = codec::FromJson("{}", "empty", error);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->TemplateID(), "0");
    EXPECT_EQ(empty->PointCount(), 0);

    for (const char* bad : {"[1, 2]", "{\"templateId\": 5}", "{\"points\": [[1]]}",
                            "{\"points\": [[1, \"x\"]]}", "{\"points\": 3}", "not json"}) {
        // Cleared on every pass, so a message left by the previous text cannot satisfy the check
        // below.
        error.clear();
        EXPECT_EQ(codec::FromJson(bad, "bad", error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(GestureTemplateCodecTest, BundlesCarryTemplatesAsTheirOwnAssetType) {
    fern::test::LogCapture log;
    AssetBundleWriter writer;
    GestureTemplate circle("circle", {{0, 0}, {1, 1}});
    GestureTemplate zigzag("zigzag", {{2, 2}});
    const std::vector<uint8_t> circleBytes = codec::Encode(circle), zigzagBytes = codec::Encode(zigzag);
    ASSERT_TRUE(writer.add("gestures/circle", AssetType::GestureTemplate, circleBytes, true));
    // A plain bytes asset sits between the two templates. `LoadGestureTemplates` must pass over it
    // without an error, so two templates come back, not three.
    ASSERT_TRUE(writer.add("notes", AssetType::Bytes, std::string_view("not a template")));
    ASSERT_TRUE(writer.add("gestures/zigzag", AssetType::GestureTemplate, zigzagBytes));
    AssetBundleLoad load = AssetBundle::loadFromMemory(writer.toBytes(), "gestures.ab");
    ASSERT_TRUE(load) << load.error;
    std::string error;
    auto all = LoadGestureTemplates(*load.bundle, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->TemplateID(), "circle");
    EXPECT_EQ(all[0]->name(), "gestures/circle");
    EXPECT_EQ(all[1]->TemplateID(), "zigzag");

    Asset* notes = load.bundle->loadAsset("notes");
    ASSERT_NE(notes, nullptr);
    // Asked for directly, the same asset is refused with a message, unlike in the bulk load above,
    // which skips it.
    EXPECT_EQ(GestureTemplateFromAsset(*notes, error), nullptr);
    EXPECT_NE(error.find("not a gesture template"), std::string::npos) << error;
    // Comes last because `notes` is a raw pointer obtained from the bundle.
    load.bundle->unload(true);
}

}  // namespace
}  // namespace fern::host::test
