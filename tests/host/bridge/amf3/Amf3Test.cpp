/*
 * Pins the codec to exact bytes in both directions. Tables of cases pair a Lua expression with the
 * hex that E must write, hex with a Lua check on what D returns, and a failing call with its
 * message. The support fixture supplies E, D, hex and unhex, and the parameterized tests run once
 * for each Route. Reference tables start empty on every call, so the indexes in each case count
 * from zero.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "Amf3TestSupport.h"

namespace fern::host::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

struct EncodeCase {
    const char* value;  // a Lua expression
    const char* bytes;
};

// An integer is cut into groups of seven bits with the high bit set while more follow; a fourth
// byte carries eight. So 128 is 81 00, and -1 is 29 set bits, FF FF FF FF. Outside -268435456 to
// 268435455 a big-endian double is written. Lengths are shifted left by one with the low bit set
// ('ab' gives 05); a clear low bit means a reference. Keys and string values share one reference
// table, hence 06 00 in {x = 'x'}. In an object 0B announces new dynamic traits, 01 reuses traits
// #0, and an empty key ends the entries. Values with no counterpart become nil, and unusable keys
// are skipped.
const EncodeCase kEncodeCases[] = {
    {"5", "04 05"},
    {"-1", "04 FF FF FF FF"},
    {"0", "04 00"},
    {"-0.0", "04 00"},
    {"127", "04 7F"},
    {"128", "04 81 00"},
    {"16384", "04 81 80 00"},
    {"2097152", "04 80 C0 80 00"},
    {"268435455", "04 BF FF FF FF"},
    {"-268435456", "04 C0 80 80 00"},
    {"268435456", "05 41 B0 00 00 00 00 00 00"},
    {"-268435457", "05 C1 B0 00 00 01 00 00 00"},
    {"0.5", "05 3F E0 00 00 00 00 00 00"},
    {"1/0", "05 7F F0 00 00 00 00 00 00"},
    {"true", "03"},
    {"false", "02"},
    {"nil", "00"},
    {"print", "00"},
    {"coroutine.create(function() end)", "00"},
    {"io.stdout", "00"},
    {"''", "06 01"},
    {"'ab'", "06 05 61 62"},
    {"'\\0\\255'", "06 05 00 FF"},
    {"{}", "09 01 01"},
    {"{1, 2}", "09 05 01 04 01 04 02"},
    {"{'x', 'x', ''}", "09 07 01 06 03 78 06 00 06 01"},
    // The empty string is never kept as a reference: each one is written whole, and does not take a slot.
    {"{'', 'a', '', 'a'}", "09 09 01 06 01 06 03 61 06 01 06 00"},
    {"{{}, {}}", "09 05 01 09 01 01 09 01 01"},
    {"{a = 1}", "0A 0B 01 03 61 04 01 01"},
    {"{x = 'x'}", "0A 0B 01 03 78 06 00 01"},
    {"{{a = 1}, {b = 2}}", "09 05 01 0A 0B 01 03 61 04 01 01 0A 01 03 62 04 02 01"},
    {"{[5] = true}", "0A 0B 01 03 35 03 01"},
    {"{[1.5] = 1}", "0A 0B 01 07 31 2E 35 04 01 01"},
    {"{[true] = 1, [''] = 2, [print] = 3}", "0A 0B 01 01"},
    {"{1, nil, 3}", "0A 0B 01 03 31 04 01 03 33 04 03 01"},
    {"{[2] = 'b'}", "0A 0B 01 03 32 06 03 62 01"},
    {"(function() local t = {} return {t, t} end)()", "09 05 01 09 01 01 09 02"},
    {"(function() local t = {} t.self = t return t end)()", "0A 0B 01 09 73 65 6C 66 0A 00 01"},
    {"(function() local t = {} t[1] = t return t end)()", "09 03 01 09 00"},
};

class Amf3Encode : public Amf3Test {};

TEST_P(Amf3Encode, WritesTheBytesOfEachKindOfValue) {
    for (const EncodeCase& c : kEncodeCases)
        EXPECT_EQ(encodeHex(c.value), c.bytes) << c.value;
}

TEST_P(Amf3Encode, DiscardsExtraArguments) {
    // Only the first argument counts: the extra string and table add nothing to the two bytes of
    // 5.
    EXPECT_EQ(eval<std::string>("hex(E(5, 'ignored', {}))"), "04 05");
}

TEST_P(Amf3Encode, RefusesAMissingArgumentAndTooDeepNesting) {
    EXPECT_THAT(errorOf("E()"), HasSubstr("bad argument #1 to 'Encode' (value expected)"));
    // The loop hangs 300 tables below the outer one, 301 levels in all and so past the limit of
    // 256.
    run("deep = {} local t = deep for i = 1, 300 do t[1] = {} t = t[1] end");
    EXPECT_THAT(errorOf("E(deep)"), EndsWith("value nested deeper than 256 levels"));
    // With the outer table this makes exactly 256 levels, the deepest nesting still accepted. The
    // first object costs 0A 0B 01 03 6B and a closing 01, six bytes; each of the next 254 costs 0A
    // 01 00 and 01, four; the innermost is the empty array 09 01 01. The total is 1025.
    run("shallow = {} local t = shallow for i = 1, 255 do t.k = {} t = t.k end");
    // The first object carries the traits and the key; the others refer to both, the innermost is empty.
    EXPECT_EQ(eval<int>("#E(shallow)"), 6 + 254 * 4 + 3);
}

// A failing check shows up as a false result, so the hex and the expression are both printed with
// the failure.
struct DecodeCase {
    const char* bytes;
    const char* check;  // a Lua expression over the decoded value v and the consumed count n
};

// The object header packs flags below the count of fixed members: 23 is two members and no dynamic
// part, 2B the same two plus dynamic entries, 07 a class that reads its own single value into
// _data. Arrays, objects, dates, XML and byte arrays share one reference table, in which the outer
// array holds slot 0; so 0A 02 in the second element means slot 1, and 0B 00 yields the array
// itself. A string value with an unknown reference, as in 06 02, gives nil rather than an error.
const DecodeCase kDecodeCases[] = {
    {"00", "v == nil and n == 1"},
    {"01", "v == nil and n == 1"},
    {"02", "v == false and n == 1"},
    {"03", "v == true and n == 1"},
    {"04 05", "v == 5 and n == 2"},
    {"04 FF FF FF FF", "v == -1 and n == 5"},
    {"04 C0 80 80 00", "v == -268435456 and n == 5"},
    {"04 BF FF FF FF", "v == 268435455 and n == 5"},
    {"04 81 00", "v == 128 and n == 3"},
    {"05 3F E0 00 00 00 00 00 00", "v == 0.5 and n == 9"},
    {"05 C1 B0 00 00 01 00 00 00", "v == -268435457 and n == 9"},
    {"06 01", "v == '' and n == 2"},
    {"06 05 61 62", "v == 'ab' and n == 4"},
    {"06 02", "v == nil and n == 2"},
    {"09 07 01 06 03 78 06 00 06 01", "#v == 3 and v[1] == 'x' and v[2] == 'x' and v[3] == '' and n == 10"},
    {"09 03 03 6B 04 07 01 06 00", "v.k == 7 and v[1] == 'k' and #v == 1 and n == 9"},
    {"0A 0B 01 03 61 04 01 01", "v.a == 1 and v._class == '' and n == 8"},
    {"0A 23 03 50 03 78 03 79 04 01 04 02", "v._class == 'P' and v.x == 1 and v.y == 2 and n == 12"},
    {"0A 2B 03 50 03 78 03 79 04 01 04 02 03 7A 04 03 01", "v.x == 1 and v.y == 2 and v.z == 3 and n == 17"},
    {"0A 07 03 45 06 03 71", "v._class == 'E' and v._data == 'q' and n == 7"},
    {"09 05 01 0A 23 03 50 03 78 03 79 04 01 04 02 0A 01 04 03 04 04",
     "v[2]._class == 'P' and v[2].x == 3 and v[2].y == 4 and v[1].x == 1 and n == 21"},
    {"09 05 01 0A 0B 01 01 0A 02", "v[1] == v[2] and v[1]._class == '' and n == 9"},
    {"0A 0B 01 03 73 0A 00 01", "v.s == v and n == 8"},
    {"09 03 01 09 00", "v[1] == v and n == 5"},
    {"0C 07 00 01 02", "v == '\\0\\1\\2' and n == 5"},
    {"07 03 3C", "v == '<' and n == 3"},
    {"0B 03 3C", "v == '<' and n == 3"},
    {"09 05 01 0C 01 0C 02", "v[1] == '' and v[2] == '' and n == 7"},
    {"09 05 01 06 03 3C 0B 00", "v[1] == '<' and v[2] == v and n == 8"},
    {"08 01 40 8F 40 00 00 00 00 00", "v == 1000 and n == 10"},
    {"09 05 01 08 01 40 8F 40 00 00 00 00 00 08 02", "v[1] == 1000 and v[2] == 1000 and n == 15"},
};

class Amf3Decode : public Amf3Test {};

TEST_P(Amf3Decode, ReadsEachKindOfValue) {
    for (const DecodeCase& c : kDecodeCases) {
        // The function wrapper turns the two results of D into locals v and n, so the check can be
        // a single expression that eval returns.
        std::string code =
            std::string("(function() local v, n = D(unhex('") + c.bytes + "')) return " + c.check + " end)()";
        EXPECT_TRUE(eval<bool>(code)) << c.bytes << "  ->  " << c.check;
    }
}

// Positions count from zero: position 1 skips the FF. The three values take 2, 3 and 5 bytes, and
// with the skipped one that makes the full 11. The last value ends in string reference #0, yet
// c[1] is nil, because the 'a' read by the previous call is not carried over. A fractional
// position is cut down, so 0.9 reads from 0.
TEST_P(Amf3Decode, StartsAtTheGivenPositionAndReportsBytesConsumed) {
    run(R"(
        local s = unhex('FF 04 05 06 03 61 09 03 01 06 00')
        a, na = D(s, 1)
        b, nb = D(s, 1 + na, 'ignored')
        c, nc = D(s, 1 + na + nb)
        done = 1 + na + nb + nc == #s
    )");
    EXPECT_TRUE(eval<bool>("a == 5 and na == 2 and b == 'a' and nb == 3 and c[1] == nil and nc == 5"));
    EXPECT_TRUE(eval<bool>("done"));
    EXPECT_TRUE(eval<bool>("D('\\4\\5', 0.9) == 5"));
}

struct ErrorCase {
    const char* call;  // Lua code calling D
    const char* message;
};

// The position is the zero-based offset where reading stopped. In 06 07 61 the header 07 asks for
// three bytes, but from offset 2 only one is there. BF FF FF FF announces 134217727 elements, and
// decoding fails at offset 7, right after the single nil supplied. 0A 05 asks for traits #1 when
// only #0 exists. In the repeated arrays each level takes three bytes, so level 257 starts at 256
// * 3 = 768. Unlike a string value, a key or member name with an unknown reference is an error.
const ErrorCase kErrorCases[] = {
    {"D('')", "insufficient type data at position 0"},
    {"D(unhex('04 05'), 2)", "insufficient type data at position 2"},
    {"D(unhex('04 05'), 1e300)", "insufficient type data at position 1"},
    {"D(unhex('04'))", "insufficient integer data at position 1"},
    {"D(unhex('04 FF FF'))", "insufficient integer data at position 1"},
    {"D(unhex('05 00 00 00 00 00 00 00'))", "insufficient number data at position 1"},
    {"D(unhex('08 01 00'))", "insufficient number data at position 2"},
    {"D(unhex('06 07 61'))", "insufficient data of length 3 at position 2"},
    {"D(unhex('0C FF FF FF FF'))", "insufficient data of length 268435455 at position 5"},
    {"D(unhex('0D'))", "unsupported value type 13 at position 0"},
    {"D(unhex('09 03 01 FF'))", "unsupported value type 255 at position 3"},
    {"D(unhex('09 03 01'))", "insufficient type data at position 3"},
    {"D(unhex('09 BF FF FF FF 01 00'))", "insufficient type data at position 7"},
    {"D(unhex('0A 01'))", "missing class definition #0 at position 1"},
    {"D(unhex('09 05 01 0A 0B 01 01 0A 05'))", "missing class definition #1 at position 8"},
    {"D(unhex('0A 0B 01 02 04 01 01'))", "missing string reference at position 3"},
    {"D(unhex('0A 13 01 04'))", "missing string reference at position 3"},
    {"D(unhex('0A FF FF FF FF'))", "insufficient integer data at position 5"},
    {"D(string.rep('\\9\\3\\1', 300))", "value nested deeper than 256 levels at position 768"},
    {"D('\\10\\11\\1\\3k' .. string.rep('\\10\\1\\0', 299))",
     "value nested deeper than 256 levels at position"},
    {"D('\\4\\5', -1)", "bad argument #2 to 'Decode' (position may not be negative)"},
    {"D('\\4\\5', 'x')", "bad argument #2 to 'Decode' (number expected, got string)"},
    {"D(nil)", "bad argument #1 to 'Decode' (string expected, got nil)"},
    {"D()", "bad argument #1 to 'Decode' (string expected, got no value)"},
};

TEST_P(Amf3Decode, RejectsMalformedBytesWithTheirPosition) {
    for (const ErrorCase& c : kErrorCases) {
        std::string message = errorOf(c.call);
        EXPECT_THAT(message, HasSubstr(c.message)) << c.call;
        // The error is the caller's: it names the chunk and line that called Decode.
        EXPECT_THAT(message, ::testing::StartsWith("test:1: ")) << c.call;
    }
}

TEST_P(Amf3Decode, DecodesNumbersAsTheirStringFormInKeys) {
    // The key 3 alone does not make a sequence, so the table travels as an object, whose keys are
    // strings.
    EXPECT_TRUE(
        eval<bool>("(function() local v = D(E({[3] = 'c', n = 1})) return v['3'] == 'c' and v[3] == nil "
                   "and v.n == 1 and v._class == '' end)()"));
}

INSTANTIATE_TEST_SUITE_P(Routes, Amf3Encode, ::testing::Values(Route::Binding, Route::Opener), routeName);
INSTANTIATE_TEST_SUITE_P(Routes, Amf3Decode, ::testing::Values(Route::Binding, Route::Opener), routeName);

// The double 1.0 starts with 3F in its most significant byte; finding that byte last in memory
// means little-endian. All three classes hold their own flag, so each is compared.
TEST(Amf3ByteOrder, MatchesTheMachine) {
    double one = 1.0;
    unsigned char bytes[sizeof one];
    std::memcpy(bytes, &one, sizeof one);
    bool little = bytes[sizeof one - 1] == 0x3F;
    EXPECT_EQ(Amf3::amf3_encode::s_little, little);
    EXPECT_EQ(Amf3::amf3_decode::s_little, little);
    EXPECT_EQ(Amf3::amf3_wrap::s_little, little);
}

}  // namespace
}  // namespace fern::host::test
