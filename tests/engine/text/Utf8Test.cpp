/*
 * Checks the UTF-8 decoder and encoder against sequences of one to four bytes, then against
 * malformed input. Neither direction rejects bad data: it becomes the replacement character and
 * conversion goes on with what follows.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace fern {
namespace {

TEST(Utf8, DecodesAndEncodesEveryLength) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    const std::u32string cps = utf8::decode(text);
    EXPECT_EQ(cps, (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(utf8::encode(cps), text);
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    constexpr char32_t R = utf8::kReplacement;
    // Adjacent literals keep the letter 'a' out of the hex escape before it, since 'a' is itself a
    // hex digit.
    const struct {
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"\xFF"
         "a",
         {R, U'a'}},
        {"\x80\x80"
         "a",
         {R, R, U'a'}},  // stray continuation bytes
        {"\xC3", {R}},   // truncated
        {"\xE2\x82"
         "a",
         {R, U'a'}},                // truncated before an ASCII byte
        {"\xC0\xAF", {R}},          // overlong '/'
        {"\xED\xA0\x80", {R}},      // a surrogate
        {"\xF4\x90\x80\x80", {R}},  // past U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8::decode(c.bytes), c.expected) << testing::PrintToString(c.bytes);
    // The encoder substitutes too: a surrogate and a value past 0x10FFFF both come out as EF BF
    // BD, the encoding of U+FFFD.
    EXPECT_EQ(utf8::encode(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace fern
