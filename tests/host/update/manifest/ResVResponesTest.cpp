/*
 * Exercises the parsing of the server's version answer, from raw body to time, version, store
 * address and hash. Parse requires the words time, version and hash somewhere in the text, then
 * needs a JSON object, and finally converts the members. A body that fails one of the first two
 * steps gives no answer but a failure kind and a reason, whereas a missing or odd member only
 * falls back to a default.
 */
#include "host/update/ResVRespones.h"

#include <gtest/gtest.h>

#include <string>

namespace fern::host::Update_1_2 {
namespace {

using Failure = ResVRespones::Failure;

TEST(ResVResponesTest, TimeFollowsTheReadersNumberTyping) {
    struct Case {
        const char* body;
        std::int64_t time;
    };
    // Whole numbers count only outside the 32-bit range: 2147483647 gives 0 but 2147483648 is
    // kept. Text is converted at any size that fits 64 bits, with surrounding spaces allowed and
    // trailing letters not. The last body gets past the word check through "timex", although it
    // has no time member.
    const Case cases[] = {
        {R"({"time":"5","version":"1.0.0","hash":"abc"})", 5},
        {R"({"time":5,"version":"1.0.0","hash":"abc"})", 0},  // a 32-bit number reads as 0
        {R"({"time":2147483647,"version":"","hash":""})", 0},
        {R"({"time":2147483648,"version":"","hash":""})", 2147483648},
        {R"({"time":-5000000000,"version":"","hash":""})", -5000000000},
        {R"({"time":20240501123000,"version":"","hash":""})", 20240501123000},
        {R"({"time":"20240501123000","version":"","hash":""})", 20240501123000},
        {R"({"time":" 42 ","version":"","hash":""})", 42},
        {R"({"time":"4x","version":"","hash":""})", 0},
        {R"({"time":"","version":"","hash":""})", 0},
        {R"({"time":5.0,"version":"","hash":""})", 0},
        {R"({"time":1e12,"version":"","hash":""})", 0},
        {R"({"time":18446744073709551615,"version":"","hash":""})", 0},  // only a double holds it
        {R"({"time":"99999999999999999999","version":"","hash":""})", 0},
        {R"({"time":true,"version":"","hash":""})", 0},
        {R"({"time":null,"version":"","hash":""})", 0},
        {R"({"version":"","hash":"","timex":1})", 0},
    };
    for (const Case& c : cases) {
        ResVParsed parsed = ResVRespones::Parse(c.body);
        // A time that can't be converted is not a parse failure, so an answer must exist even
        // where 0 is expected.
        ASSERT_TRUE(parsed.answer) << c.body << ": " << parsed.error;
        EXPECT_EQ(parsed.answer->time, c.time) << c.body;
    }
}

TEST(ResVResponesTest, VersionSplitsIntoVersionAndStoreAddress) {
    struct Case {
        const char* raw;
        const char* version;
        const char* store;
    };
    // Underscores separate the parts: the first is the version, the second the store address, and
    // anything later is dropped, so "1.2.0_X_Y" yields "1.2.0" and "X".
    const Case cases[] = {
        {"1.2.0", "1.2.0", ""},
        {"1.2.0_X_Y", "1.2.0", "X"},
        {"1.2.0_https://store/app", "1.2.0", "https://store/app"},
        {"1.2.0_", "1.2.0", ""},
        {"", "", ""},
        {"_u", "", "u"},
    };
    for (const Case& c : cases) {
        // Both outputs start with filler to prove that SplitVersion overwrites them even when a
        // part is absent.
        std::string version = "junk", store = "junk";
        ResVRespones::SplitVersion(c.raw, version, store);
        EXPECT_EQ(version, c.version) << c.raw;
        EXPECT_EQ(store, c.store) << c.raw;
    }
    ResVParsed parsed = ResVRespones::Parse(R"({"time":"7","version":"2.0_market://x","hash":"ABC"})");
    ASSERT_TRUE(parsed.answer);
    EXPECT_EQ(parsed.rawVersion, "2.0_market://x");
    EXPECT_EQ(parsed.answer->version, "2.0");
    EXPECT_EQ(parsed.answer->storeurl, "market://x");
    EXPECT_EQ(parsed.answer->hash, "ABC");
}

TEST(ResVResponesTest, NonTextMembersGiveTheirJsonText) {
    ResVParsed parsed = ResVRespones::Parse(R"({"time":"1","version":1.5,"hash":12})");
    ASSERT_TRUE(parsed.answer);
    EXPECT_EQ(parsed.answer->version, "1.5");
    EXPECT_EQ(parsed.answer->hash, "12");
    parsed = ResVRespones::Parse(R"({"time":"1","version":null,"hash":"x"})");
    ASSERT_TRUE(parsed.answer);
    // A null member becomes empty text and not the word "null", unlike numbers, which keep their
    // JSON spelling.
    EXPECT_EQ(parsed.answer->version, "");
}

TEST(ResVResponesTest, MissingMembersTakeDefaults) {
    // The words appear, but not as members.
    ResVParsed parsed = ResVRespones::Parse(R"({"note":"time version hash"})");
    ASSERT_TRUE(parsed.answer) << parsed.error;
    EXPECT_EQ(parsed.answer->time, 0);
    EXPECT_EQ(parsed.answer->version, "");
    EXPECT_EQ(parsed.answer->hash, "");
    EXPECT_EQ(parsed.answer->storeurl, "");
}

TEST(ResVResponesTest, UnusableBodiesFailWithAReason) {
    struct Case {
        const char* body;
        Failure failure;
    };
    // Every BadJson body contains all three words, otherwise it would stop at the earlier word
    // check. The array and the quoted string are valid JSON but not objects, and the last body
    // holds a byte that isn't valid UTF-8.
    const Case cases[] = {
        {"", Failure::MissingWords},
        {R"({"time":"5","version":"1"})", Failure::MissingWords},
        {"<html>time version hash</html>", Failure::BadJson},
        {R"({"time":"5","version":"1","hash":"a")", Failure::BadJson},
        {R"(["time","version","hash"])", Failure::BadJson},
        {"\"time version hash\"", Failure::BadJson},
        {"{\"time\":\"5\",\"version\":\"\xff\",\"hash\":\"\"}", Failure::BadJson},
    };
    for (const Case& c : cases) {
        ResVParsed parsed = ResVRespones::Parse(c.body);
        EXPECT_FALSE(parsed.answer) << c.body;
        EXPECT_EQ(parsed.failure, c.failure) << c.body;
        EXPECT_FALSE(parsed.error.empty()) << c.body;
    }
}

}  // namespace
}  // namespace fern::host::Update_1_2
