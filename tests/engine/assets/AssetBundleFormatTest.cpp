/*
 * Pins down the byte layout of an asset bundle and the checks made when it is read. A bundle with
 * one asset is compared with a hand-built byte array, names are run through validateName, and
 * deflated payloads go to decodePayload with an Entry that says what to expect. The payload
 * failure cases look for a piece of the error text, so rewording those messages breaks them.
 */
#include "engine/assets/AssetBundleFormat.h"

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "engine/assets/AssetBundleWriter.h"

namespace fern::bundle_format {
namespace {

using test::bytesOf;

// The layout written down at the top of AssetBundleFormat.h, byte for byte.
TEST(AssetBundleFormat, WritesTheDocumentedLayout) {
    AssetBundleWriter w;
    ASSERT_TRUE(w.add("ab", AssetType::Sprite, "xyz"));
    std::vector<uint8_t> file = w.toBytes();
    // Numbers are little-endian. The entry takes 2 + 2 + 1 + 1 + 8 + 8 + 8 + 4 = 34 bytes, which
    // is the 34 in the header below. Offset 0 means the first byte after the index, not the start
    // of the file. Size and stored size agree because the payload is not compressed.
    std::vector<uint8_t> index = {
        2,    0,    'a',  'b',               // name
        4,                                   // type: sprite
        0,                                   // flags
        0,    0,    0,    0,    0, 0, 0, 0,  // offset
        3,    0,    0,    0,    0, 0, 0, 0,  // size
        3,    0,    0,    0,    0, 0, 0, 0,  // stored size
        0x67, 0xba, 0x8e, 0xeb,              // CRC-32 of "xyz"
    };
    uint32_t crc = crc32Of(index);
    // A four-letter tag and three 32-bit numbers, the last being the index length. With the CRC of
    // the index appended next, the header is 20 bytes, so the payload begins at byte 20 + 34 = 54.
    std::vector<uint8_t> expected = {'F', 'W', 'A', 'B', 1, 0, 0, 0, 1, 0, 0, 0, 34, 0, 0, 0};
    // Lowest byte first, done with shifts so that the result does not depend on the byte order of
    // the host.
    for (int i = 0; i < 4; ++i)
        expected.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    expected.insert(expected.end(), index.begin(), index.end());
    expected.insert(expected.end(), {'x', 'y', 'z'});
    EXPECT_EQ(file, expected);
}

TEST(AssetBundleFormat, NameValidation) {
    // The length limit counts bytes and is inclusive: kMaxNameBytes passes, one more fails. The
    // name with the NUL needs its explicit length of 3; built from the literal alone it would end
    // at "a", which is valid.
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"a", true},
        {"lua/main.lua", true},
        {"\xC3\xB1", true},          // ñ
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"", false},
        {std::string(kMaxNameBytes, 'x'), true},
        {std::string(kMaxNameBytes + 1, 'x'), false},
        {std::string("a\0b", 3), false},
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong '/'
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // lone continuation byte
        {"\xFF", false},
        {"\xE2\x28\xA1", false},  // bad continuation byte
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(validateName(c.name, error), c.valid) << "name of " << c.name.size() << " bytes: " << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
        }
    }
}

// Deflates plain into stored and returns an entry that matches both: size and crc describe the
// plain bytes, storedSize the compressed ones. It uses EXPECT_TRUE because the ASSERT macros of
// GoogleTest need a function that returns void.
Entry deflatedEntry(std::span<const uint8_t> plain, std::vector<uint8_t>& stored) {
    std::string error;
    EXPECT_TRUE(deflateBytes(plain, stored, error)) << error;
    Entry e;
    e.name = "z";
    e.type = 1;
    e.flags = kFlagDeflated;
    e.size = plain.size();
    e.storedSize = stored.size();
    e.crc = crc32Of(plain);
    return e;
}

TEST(AssetBundleFormat, InflatesAndChecksDeflatedPayloads) {
    std::vector<uint8_t> plain = bytesOf(std::string(1000, 'q') + "end");
    std::vector<uint8_t> stored;
    Entry e = deflatedEntry(plain, stored);
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(decodePayload(e, stored, out, error)) << error;
    EXPECT_EQ(out, plain);

    struct Case {
        const char* what;
        Entry entry;
        std::vector<uint8_t> stored;
        const char* error;
    };
    // Each copy starts out correct and has at most one field changed. plain is 1003 bytes long, so
    // the wrong sizes become 1002 and 1004.
    Entry more = e, less = e, badCrc = e, trailing = e, cut = e, damaged = e;
    more.size = plain.size() - 1;
    less.size = plain.size() + 1;
    badCrc.crc ^= 1;
    std::vector<uint8_t> withTrailing = stored;
    withTrailing.push_back(0);
    // Keeps the entry in step with the longer payload. Otherwise the lengths would disagree, which
    // is a different error and is tried in the last case.
    trailing.storedSize = withTrailing.size();
    // Six bytes are more than the four-byte checksum that ends a zlib stream, so compressed data
    // is missing as well.
    std::vector<uint8_t> cutShort(stored.begin(), stored.end() - 6);
    cut.storedSize = cutShort.size();
    std::vector<uint8_t> garbage = stored;
    // Inverting the byte turns its low four bits from 8, which means deflate, into 7.
    garbage[0] ^= 0xFF;  // the zlib header's compression method
    Case cases[] = {
        {"stream longer than stated", more, stored, "more than the stated"},
        {"stream shorter than stated", less, stored, "inflates to 1003 bytes, the index says 1004"},
        {"checksum", badCrc, stored, "checksum"},
        {"bytes after the stream", trailing, withTrailing, "follow the end of the deflate stream"},
        {"stream cut short", cut, cutShort, "cut short"},
        {"damaged stream", damaged, garbage, "damaged"},
        {"stored size disagrees", e, cutShort, "the index says"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(decodePayload(c.entry, c.stored, out, why)) << c.what;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.what << ": " << why;
    }
}

TEST(AssetBundleFormat, EmptyDeflatedPayloadRoundTrips) {
    std::vector<uint8_t> stored;
    // Even empty input deflates to a few bytes, so the entry has size 0 but a stored size above 0.
    Entry e = deflatedEntry({}, stored);
    // Filled beforehand to show that decodePayload replaces the contents instead of adding to
    // them.
    std::vector<uint8_t> out{1, 2, 3};
    std::string error;
    ASSERT_TRUE(decodePayload(e, stored, out, error)) << error;
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace fern::bundle_format
