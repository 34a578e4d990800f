/*
 * Checks the encoded text format by encoding in C++ and decoding through the C interface
 * wnDecodeData. A successful decode returns the text length and a buffer the caller must give back
 * with wnFreeCharPtr; a failed one returns -1 and a null buffer. The malformed cases each damage
 * one part of a valid encoding, so every header field and the stream behind it is tried.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/EncodedText.h"
#include "native/Wicket.h"
#include "support/LogCapture.h"

namespace fern::native {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(EncodedText, RoundTripsThroughWnDecodeData) {
    // Empty text still yields a buffer with length 0, so a null pointer means failure and not
    // emptiness. The long case ends in a multi-byte character to show that bytes pass unchanged.
    for (std::string text :
         {std::string(), std::string("key=value\n"), std::string(100000, 'x') + "\xE4\xB8\xAD"}) {
        std::vector<uint8_t> encoded = encoded_text::encode(bytesOf(text));
        uint8_t* out = nullptr;
        int32_t len = wnDecodeData(encoded.data(), static_cast<int32_t>(encoded.size()), &out);
        ASSERT_EQ(len, static_cast<int32_t>(text.size()));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), text);
        wnFreeCharPtr(out);
    }
}

TEST(EncodedText, HeaderIsMagicVersionAndLength) {
    std::vector<uint8_t> encoded = encoded_text::encode(bytesOf("abc"));
    ASSERT_GE(encoded.size(), 9u);
    EXPECT_EQ(std::string(encoded.begin(), encoded.begin() + 4), "FWTX");
    EXPECT_EQ(encoded[4], 1);
    // The length takes four bytes, lowest first, so "abc" is stored as 3, 0, 0, 0. With four magic
    // bytes and one version byte the header is 9 bytes long.
    EXPECT_EQ(encoded[5], 3);
    EXPECT_EQ(encoded[6] | encoded[7] | encoded[8], 0);
}

TEST(EncodedText, MalformedInputIsRejected) {
    fern::test::LogCapture log;
    // The text has 17 bytes, so the length cases below declare 18 and 16 for a stream that still
    // holds 17.
    std::vector<uint8_t> good = encoded_text::encode(bytesOf("hello hello hello"));
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", {good.begin(), good.begin() + 9}});
    auto badMagic = good;
    badMagic[0] = 'X';
    cases.push_back({"magic", badMagic});
    auto badVersion = good;
    badVersion[4] = 2;
    cases.push_back({"version", badVersion});
    auto longer = good;
    longer[5] += 1;
    cases.push_back({"declared longer", longer});
    auto shorter = good;
    shorter[5] -= 1;
    cases.push_back({"declared shorter", shorter});
    auto huge = good;
    // Byte 8 is the highest length byte, so the declared length becomes 0xFF000011, which is
    // negative as a signed 32-bit number.
    huge[8] = 0xFF;
    cases.push_back({"declared huge", huge});
    cases.push_back({"truncated", {good.begin(), good.end() - 2}});
    auto trailing = good;
    trailing.push_back(0);
    cases.push_back({"trailing bytes", trailing});
    auto flipped = good;
    // Index 12 lies past the 9-byte header, so the header stays valid and the stream itself has to
    // be found bad.
    flipped[12] ^= 0x55;
    cases.push_back({"damaged stream", flipped});
    for (const Case& c : cases) {
        uint8_t* out = reinterpret_cast<uint8_t*>(&cases);  // must be reset to null
        EXPECT_EQ(wnDecodeData(c.data.data(), static_cast<int32_t>(c.data.size()), &out), -1) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

}  // namespace
}  // namespace fern::native
