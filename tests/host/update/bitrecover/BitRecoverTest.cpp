/*
 * Exercises a byte serializer in both directions: the exact bytes of each primitive, reading them
 * back, truncated input, damaged text and the rules for opening and closing sessions. Tests that
 * need output go through write(), which wraps one writing session, and then either compare the
 * bytes or hand them to a second object opened with StartRead. The bytes carry no type tags, so
 * reads must follow the order and types of the writes. Misuse and fixed-size reads past the end
 * are expected to raise BitRecoverError.
 */
#include "host/update/BitRecover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace fern::host {
namespace {

using Bytes = std::vector<uint8_t>;

// A fresh object per call keeps cases apart. The body must leave the session open, because
// EndBytes raises when there is none.
Bytes write(const std::function<void(BitRecover&)>& body) {
    BitRecover w;
    w.StartBytes();
    body(w);
    return w.EndBytes();
}

// One table row: add writes the value and bytes is the complete output expected for it, including
// any length prefix.
struct Layout {
    const char* name;
    std::function<void(BitRecover&)> add;
    Bytes bytes;
};

// The rows pin a mixed byte order. Integers and the string length go low byte first (int 2 is 02
// 00 00 00), while floats and doubles go high byte first (1.0f is 3F 80 00 00).
std::vector<Layout> layouts() {
    std::string twoByteChars;
    for (int i = 0; i < 200; ++i)
        twoByteChars += "\xC3\xA9";  // é
    // The prefix counts bytes, not characters: 200 characters of two bytes make 400, which is
    // 0x0190, stored as 90 01.
    Bytes wide = {0x90, 0x01};
    wide.insert(wide.end(), twoByteChars.begin(), twoByteChars.end());
    return {
        {"string abc", [](BitRecover& w) { w.addBytes("abc"); }, {0x03, 0x00, 0x61, 0x62, 0x63}},
        {"empty string", [](BitRecover& w) { w.addBytes(""); }, {0x00, 0x00}},
        {"int 2", [](BitRecover& w) { w.addBytes(int32_t{2}); }, {0x02, 0x00, 0x00, 0x00}},
        {"int -2", [](BitRecover& w) { w.addBytes(int32_t{-2}); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"short 0x1234", [](BitRecover& w) { w.addBytes(int16_t{0x1234}); }, {0x34, 0x12}},
        {"short -1", [](BitRecover& w) { w.addBytes(int16_t{-1}); }, {0xFF, 0xFF}},
        {"long",
         [](BitRecover& w) { w.addBytes(int64_t{0x0102030405060708}); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"float 1.0", [](BitRecover& w) { w.addBytes(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"float -2.5", [](BitRecover& w) { w.addBytes(-2.5f); }, {0xC0, 0x20, 0x00, 0x00}},
        {"double 1.0", [](BitRecover& w) { w.addBytes(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"bool true", [](BitRecover& w) { w.addBytes(true); }, {0x01}},
        {"bool false", [](BitRecover& w) { w.addBytes(false); }, {0x00}},
        {"byte", [](BitRecover& w) { w.addBytes(uint8_t{0xAB}); }, {0xAB}},
        {"200 two-byte characters", [=](BitRecover& w) { w.addBytes(std::string_view(twoByteChars)); }, wide},
        {"values follow without padding",
         [](BitRecover& w) {
             // One byte, four for the int, two for the string length and one for its text give
             // eight in total, so the int starts at the odd offset 1.
             w.addBytes(uint8_t{1});
             w.addBytes(int32_t{3});
             w.addBytes("x");
         },
         {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x78}},
    };
}

TEST(BitRecover, WritesEachPrimitiveInItsLayout) {
    for (const auto& l : layouts())
        EXPECT_EQ(write(l.add), l.bytes) << l.name;
}

TEST(BitRecover, ReadsBackWhatItWrote) {
    Bytes bytes = write([](BitRecover& w) {
        w.addBytes(int16_t{-12345});
        w.addBytes(int32_t{std::numeric_limits<int32_t>::min()});
        w.addBytes(int64_t{-9876543210123});
        w.addBytes(3.25f);
        w.addBytes(-1e300);
        w.addBytes(true);
        w.addBytes(uint8_t{200});
        w.addBytes("héllo 世界");
        w.addBytes("");
    });
    BitRecover r;
    // The getters below mirror the writes above one for one; swapping two of different width would
    // shift every value after them.
    r.StartRead(bytes);
    EXPECT_EQ(r.getShort(), -12345);
    EXPECT_EQ(r.getInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.getLong(), -9876543210123);
    EXPECT_EQ(r.getFloat(), 3.25f);
    EXPECT_EQ(r.getDouble(), -1e300);
    EXPECT_TRUE(r.getBoolean());
    EXPECT_EQ(r.getByte(), 200);
    EXPECT_EQ(r.getString(), "héllo 世界");
    EXPECT_EQ(r.getString(), "");
    EXPECT_EQ(r.remaining(), 0u);
    // With nothing left, a further read raises instead of returning a zero.
    EXPECT_THROW(r.getByte(), BitRecoverError);
}

TEST(BitRecover, ReadsHandWrittenBytes) {
    // Split as 07, 00, 80 3F, 40 followed by seven zeros, and FF FF. The short reads low byte
    // first as 0x3F80, and the double reads high byte first as 0x4000000000000000, which is 2.0.
    Bytes bytes = {0x07, 0x00, 0x80, 0x3F, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF};
    BitRecover r;
    r.StartRead(bytes);
    EXPECT_TRUE(r.getBoolean()) << "any non-zero byte is true";
    EXPECT_FALSE(r.getBoolean());
    EXPECT_EQ(r.getShort(), static_cast<int16_t>(0x3F80));
    EXPECT_EQ(r.getDouble(), 2.0);
    EXPECT_EQ(r.getShort(), -1);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(BitRecover, FixedSizeReadsPastTheEndRaise) {
    struct Case {
        const char* name;
        // Bytes the read needs to succeed. For getString this is just the two-byte count, since
        // missing text does not raise.
        size_t size;
        std::function<void(BitRecover&)> read;
    };
    std::vector<Case> cases = {
        {"getShort", 2, [](BitRecover& r) { r.getShort(); }},
        {"getInt", 4, [](BitRecover& r) { r.getInt(); }},
        {"getLong", 8, [](BitRecover& r) { r.getLong(); }},
        {"getFloat", 4, [](BitRecover& r) { r.getFloat(); }},
        {"getDouble", 8, [](BitRecover& r) { r.getDouble(); }},
        {"getBoolean", 1, [](BitRecover& r) { r.getBoolean(); }},
        {"getByte", 1, [](BitRecover& r) { r.getByte(); }},
        {"getString count", 2, [](BitRecover& r) { r.getString(); }},
    };
    for (const auto& c : cases) {
        // One leading byte keeps every session a reading one (empty data would open a writing session).
        for (size_t have = 0; have < c.size; ++have) {
            // After getByte takes the leading byte, exactly have bytes remain, so getInt is tried
            // with 0, 1, 2 and 3 and must raise each time.
            Bytes bytes(1 + have, 0x11);
            BitRecover r;
            r.StartRead(bytes);
            r.getByte();
            EXPECT_THROW(c.read(r), BitRecoverError) << c.name << " with " << have << " bytes";
        }
        // Zeros matter for getString: its count reads as 0, so the two bytes form a complete empty
        // string.
        Bytes exact(1 + c.size, 0x00);
        BitRecover r;
        r.StartRead(exact);
        r.getByte();
        EXPECT_NO_THROW(c.read(r)) << c.name;
    }
}

TEST(BitRecover, StringRunningPastTheEndYieldsWhatRemains) {
    // The count promises ten bytes but three follow. Unlike the fixed-size reads, getString
    // returns those three and leaves the session at its end.
    Bytes bytes = {0x0A, 0x00, 'a', 'b', 'c'};
    BitRecover r;
    r.StartRead(bytes);
    EXPECT_EQ(r.getString(), "abc");
    EXPECT_EQ(r.remaining(), 0u);
}

// In these cases each invalid byte becomes its own U+FFFD (EF BF BD), not one per broken sequence:
// the overlong pair gives two and the four bytes above U+10FFFF give four.
TEST(BitRecover, InvalidUtf8ReadsAsReplacementCharacters) {
    struct Case {
        Bytes text;
        std::string expected;
    };
    std::vector<Case> cases = {
        {{'a', 0xFF, 'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {{0xC3}, "\xEF\xBF\xBD"},                                                        // cut sequence
        {{0xC0, 0xAF}, "\xEF\xBF\xBD\xEF\xBF\xBD"},                                      // overlong
        {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                    // surrogate
        {{0xF4, 0x90, 0x80, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {{0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80"},  // a valid 4-byte sequence
    };
    for (const auto& c : cases) {
        // The high byte of the count is fixed at zero, so a case's text has to stay below 256
        // bytes.
        Bytes bytes = {static_cast<uint8_t>(c.text.size()), 0x00};
        bytes.insert(bytes.end(), c.text.begin(), c.text.end());
        BitRecover r;
        r.StartRead(bytes);
        EXPECT_EQ(r.getString(), c.expected);
    }
}

// One object passes through all the sessions in turn, so the order of these steps matters: each
// block relies on the state the previous one left.
TEST(BitRecover, SessionsAndMisuse) {
    BitRecover b;
    b.StartBytes();
    EXPECT_TRUE(b.EndBytes().empty());

    EXPECT_THROW(b.getInt(), BitRecoverError) << "no session";
    EXPECT_THROW(b.addBytes(int32_t{1}), BitRecoverError) << "no session";
    EXPECT_THROW(b.EndBytes(), BitRecoverError);

    b.StartRead({});
    EXPECT_TRUE(b.writing()) << "empty data opens a writing session";
    EXPECT_THROW(b.getByte(), BitRecoverError);
    EXPECT_THROW(b.addBytes(static_cast<const char*>(nullptr)), BitRecoverError);
    // The length must fit in 16 bits, so 65535 bytes is the longest string and one more is
    // refused.
    EXPECT_THROW(b.addBytes(std::string(65536, 'x')), BitRecoverError);
    b.addBytes(std::string(65535, 'x'));
    // 65535 bytes of text plus the two-byte count. The exact size also shows that the refused
    // calls before it left no partial output.
    EXPECT_EQ(b.EndBytes().size(), 65537u);

    Bytes one = {1};
    b.StartRead(one);
    EXPECT_THROW(b.addBytes(true), BitRecoverError) << "writing in a reading session";
    b.EndRead();
    EXPECT_FALSE(b.reading());
    EXPECT_THROW(b.getByte(), BitRecoverError);
    // Close is called here with the reading session already ended, and must accept that.
    b.Close();
    EXPECT_FALSE(b.writing());
}

TEST(BitRecover, FloatsKeepTheirBits) {
    for (float f :
         {0.0f, -0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()}) {
        BitRecover r;
        Bytes bytes = write([&](BitRecover& w) { w.addBytes(f); });
        r.StartRead(bytes);
        float back = r.getFloat();
        // The sign is checked on its own because -0.0f == 0.0f holds, so the comparison below
        // would miss a lost sign bit.
        EXPECT_EQ(std::signbit(back), std::signbit(f));
        EXPECT_EQ(back, f);
    }
    // NaN never equals itself, so it cannot join the loop above and is checked with isnan.
    Bytes nan = write([](BitRecover& w) { w.addBytes(std::numeric_limits<double>::quiet_NaN()); });
    BitRecover r;
    r.StartRead(nan);
    EXPECT_TRUE(std::isnan(r.getDouble()));
}

}  // namespace
}  // namespace fern::host
