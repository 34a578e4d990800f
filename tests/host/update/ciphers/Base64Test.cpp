/*
 * Checks Base64 encoding and decoding against known pairs, then which malformed texts the decoder
 * refuses by returning an empty optional.
 */
#include <gtest/gtest.h>

#include "host/update/Base64.h"

namespace fern::host::test {
namespace {

std::vector<uint8_t> textBytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64Test, PublishedVectorsBothWays) {
    // The test vectors of RFC 4648, section 10.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(textBytes(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), textBytes(plain)) << encoded;
    }
    // The 24 bits split into 62, 63, 63, 62, which covers both symbols of the standard alphabet
    // that are neither letters nor digits.
    EXPECT_EQ(base64Encode({0xfb, 0xff, 0xfe}), "+//+");
}

TEST(Base64Test, LineEndsAreSkippedAndEverythingElseRefused) {
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy\n"), textBytes("foobar"));
    EXPECT_EQ(base64Decode("Zm9vYg==\n"), textBytes("foob"));
    // Covers wrong lengths, misplaced padding, data after padding, and foreign characters,
    // including the '-' of the URL alphabet.
    for (const char* bad : {"Zm9", "Zm9vY", "Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!mFy", "Zg=a", "Zm-v"})
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}

}  // namespace
}  // namespace fern::host::test
