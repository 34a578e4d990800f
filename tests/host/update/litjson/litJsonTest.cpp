/*
 * Checks how litJson parses text and reads typed values from the result. Most tests share the
 * document made by doc(), whose members cover numbers of several sizes, strings that look like
 * numbers or booleans, null and containers. Readers do not throw on a wrong type or a missing key:
 * they return the caller's default, or a null pointer where a container was asked for.
 */
#include <gtest/gtest.h>

#include "host/update/litJson.h"

namespace fern::host::Game {
namespace {

using Json = litJson::Json;

// Uses EXPECT because gtest's ASSERT macros return without a value and would not compile here. A
// failed parse yields a null document.
Json doc() {
    auto parsed = litJson::getJson(R"({"i":5,"neg":-7,"big":6000000000,"huge":18446744073709551615,"d":2.5,
        "e":1e3,"s5":"5","sbig":" 6000000000 ","sd":"2.25","st":"True","sx":"x","b":true,"n":null,
        "o":{"k":1},"a":[1,{"z":2},[3]]})");
    EXPECT_TRUE(parsed);
    return parsed.value_or(Json());
}

TEST(litJson, EmptyOrBadTextGivesNothing) {
    EXPECT_FALSE(litJson::getJson(""));
    EXPECT_FALSE(litJson::getJson("{\"a\":"));
    EXPECT_FALSE(litJson::getJson("time version hash"));
    // An empty array is still a valid document, so a result is present.
    EXPECT_TRUE(litJson::getJson("[]"));
}

TEST(litJson, NumbersAreTypedByTheirSize) {
    const Json j = doc();
    EXPECT_EQ(litJson::numberKind(j["i"]), litJson::NumberKind::Int);
    EXPECT_EQ(litJson::numberKind(j["neg"]), litJson::NumberKind::Int);
    // 6000000000 is above the 32-bit limit of 2147483647 but fits 64 bits.
    EXPECT_EQ(litJson::numberKind(j["big"]), litJson::NumberKind::Long);
    // This is above the signed 64-bit limit of 9223372036854775807, so it becomes a Double. 1e3
    // does too, although it is whole, because of its exponent.
    EXPECT_EQ(litJson::numberKind(j["huge"]), litJson::NumberKind::Double);
    EXPECT_EQ(litJson::numberKind(j["d"]), litJson::NumberKind::Double);
    EXPECT_EQ(litJson::numberKind(j["e"]), litJson::NumberKind::Double);
    EXPECT_EQ(litJson::numberKind(j["s5"]), litJson::NumberKind::None);
}

TEST(litJson, TypedReadsTakeTheirOwnTypeOrParseStrings) {
    const Json j = doc();
    struct Case {
        const char* key;
        std::int32_t i;
        std::int64_t l;
        float f;
        bool b;
    };
    // Defaults: int -1, long -2, float -3, bool false.
    const Case cases[] = {
        {"i", 5, -2, -3.0f, false},
        {"neg", -7, -2, -3.0f, false},
        {"big", -1, 6000000000, -3.0f, false},
        {"d", -1, -2, 2.5f, false},
        {"e", -1, -2, 1000.0f, false},
        {"s5", 5, 5, 5.0f, false},
        {"sbig", -1, 6000000000, 6e9f, false},
        {"sd", -1, -2, 2.25f, false},
        {"st", -1, -2, -3.0f, true},
        {"sx", -1, -2, -3.0f, false},
        {"b", -1, -2, -3.0f, true},
        {"n", -1, -2, -3.0f, false},
        {"o", -1, -2, -3.0f, false},
        {"missing", -1, -2, -3.0f, false},
    };
    // Each default differs by type, so a fallback shows. Numbers are not converted: "i" is an Int,
    // so the long and float reads fall back to -2 and -3. Strings are parsed by each reader:
    // "sbig" is too large for int but gives 6000000000 as long, despite its spaces.
    for (const Case& c : cases) {
        EXPECT_EQ(litJson::intValue(j, c.key, -1), c.i) << c.key;
        EXPECT_EQ(litJson::longValue(j, c.key, -2), c.l) << c.key;
        EXPECT_FLOAT_EQ(litJson::flatValue(j, c.key, -3.0f), c.f) << c.key;
        EXPECT_EQ(litJson::booleanValue(j, c.key, false), c.b) << c.key;
    }
}

TEST(litJson, StringValueGivesTheJsonTextOfOtherElements) {
    const Json j = doc();
    EXPECT_EQ(litJson::stringValue(j, "sx", "def"), "x");
    EXPECT_EQ(litJson::stringValue(j, "i", "def"), "5");
    EXPECT_EQ(litJson::stringValue(j, "b", "def"), "true");
    EXPECT_EQ(litJson::stringValue(j, "o", "def"), R"({"k":1})");
    EXPECT_EQ(litJson::stringValue(j, "missing", "def"), "def");
    // An array has no named members, so the key is simply missing.
    EXPECT_EQ(litJson::stringValue(Json::array(), "x", "def"), "def");
}

TEST(litJson, ElementsAreGivenOnlyWhenTheyAreContainers) {
    const Json j = doc();
    ASSERT_NE(litJson::getJson(j, "o"), nullptr);
    EXPECT_EQ((*litJson::getJson(j, "o"))["k"], 1);
    EXPECT_NE(litJson::getJson(j, "a"), nullptr);
    EXPECT_EQ(litJson::getJson(j, "i"), nullptr);
    EXPECT_EQ(litJson::getJson(j, "missing"), nullptr);
    const Json& a = j["a"];
    // Element 0 is the number 1, no container; index 3 is past the end. Both give null.
    EXPECT_EQ(litJson::getJson(a, 0), nullptr);
    EXPECT_NE(litJson::getJson(a, 1), nullptr);
    EXPECT_NE(litJson::getJson(a, 2), nullptr);
    EXPECT_EQ(litJson::getJson(a, 3), nullptr);
    // A member whose value is null still counts as present.
    EXPECT_TRUE(litJson::have(j, "n"));
    EXPECT_FALSE(litJson::have(j, "missing"));
    EXPECT_FALSE(litJson::have(a, "0"));
}

}  // namespace
}  // namespace fern::host::Game
