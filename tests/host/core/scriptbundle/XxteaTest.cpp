/*
 * Checks the Xxtea cipher at two levels: the bare block functions on 32-bit words, and Encrypt and
 * Decrypt, which add padding and a length word around them. Fixed vectors pin the exact output,
 * and round trips cover the lengths from 1 to 40. Decrypt returns an optional, so refused input
 * can be told from an empty plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Xxtea.h"

namespace fern::host {
namespace {

// Takes two digits at a time; an odd last digit is dropped.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Block vectors of the published algorithm; the first is the widely published all-zero vector.
TEST(Xxtea, BlockVectors) {
    struct Case {
        std::vector<uint32_t> plain;
        Xxtea::Key key;
        std::vector<uint32_t> cipher;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0}, {0, 0, 0, 0}, {0x053704ab, 0x575d8c80}},
             {{1, 2}, {1, 2, 3, 4}, {0x86a5acc6, 0x579acf59}},
         }) {
        // The word functions work in place, so the case is copied first and the same vector is
        // then turned back.
        std::vector<uint32_t> v = c.plain;
        Xxtea::EncryptWords(v, c.key);
        EXPECT_EQ(v, c.cipher);
        Xxtea::DecryptWords(v, c.key);
        EXPECT_EQ(v, c.plain);
    }
}

// The script bundle's framing: zero padding, a length word, a key fitted to 16 bytes. Vectors worked out
// with a separate implementation of the published algorithm.
TEST(Xxtea, FramedVectors) {
    struct Case {
        std::string plain, key, cipherHex;
    };
    for (const Case& c : std::vector<Case>{
             {"hello", "fern-key01", "a2d8e70f3ceb5a9becd1cb0c"},
             {"print('hi')\n!", "0123456789abcdefXYZ", "9786d1bf610f7a3afea0ac7aeb73b1566e55f44a"},
             {"abcd", "short", "cd0fe4d0e47cdd0f"},
         }) {
        // The framing decides the size: the 5 bytes of hello are padded to 8 and a 4-byte length
        // word follows, giving 12 bytes.
        Xxtea::Key key = Xxtea::FitKey(c.key);
        EXPECT_EQ(Xxtea::Encrypt(bytesOf(c.plain), key), fromHex(c.cipherHex)) << c.plain;
        auto plain = Xxtea::Decrypt(fromHex(c.cipherHex), key);
        ASSERT_TRUE(plain) << c.plain;
        EXPECT_EQ(*plain, bytesOf(c.plain));
    }
}

TEST(Xxtea, KeyIsPaddedOrCut) {
    // Key bytes fill each word from the lowest end: a is 0x61 and b is 0x62, which gives 0x6261.
    // Unused bytes are zero, and characters after the sixteenth have no effect.
    EXPECT_EQ(Xxtea::FitKey("ab"), (Xxtea::Key{0x6261, 0, 0, 0}));
    EXPECT_EQ(Xxtea::FitKey("0123456789abcdefXYZ"), Xxtea::FitKey("0123456789abcdef"));
}

// Empty data gets no length word, so it stays empty in both directions, and decrypting it counts
// as success.
TEST(Xxtea, EmptyInEmptyOut) {
    Xxtea::Key key = Xxtea::FitKey("k");
    EXPECT_TRUE(Xxtea::Encrypt({}, key).empty());
    auto plain = Xxtea::Decrypt({}, key);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->empty());
}

TEST(Xxtea, InvalidCipherTextIsRefused) {
    Xxtea::Key key = Xxtea::FitKey("fern-key01");
    // Length words that do not fit: made by enciphering chosen words directly.
    auto framed = [&](std::vector<uint32_t> words) {
        // The words were taken by value, so this changes only the local copy. The loop below
        // writes each word lowest byte first.
        Xxtea::EncryptWords(words, key);
        std::vector<uint8_t> out;
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return out;
    };
    EXPECT_FALSE(Xxtea::Decrypt(framed({1, 2, 9}), key));  // 9 > 8 available bytes
    EXPECT_FALSE(Xxtea::Decrypt(framed({1, 2, 4}), key));  // 4 short of 8 by more than 3
    // Two data words hold 8 bytes, of which at most 3 are padding. So lengths 5 to 8 are accepted,
    // and both ends are tried.
    EXPECT_TRUE(Xxtea::Decrypt(framed({1, 2, 5}), key));
    EXPECT_TRUE(Xxtea::Decrypt(framed({1, 2, 8}), key));
    EXPECT_FALSE(Xxtea::Decrypt(std::vector<uint8_t>(7, 1), key));  // not whole words
    EXPECT_FALSE(Xxtea::Decrypt(std::vector<uint8_t>(4, 0), key));  // a single word
    // Under another key the length word no longer deciphers to a fitting value, so the text is
    // refused.
    EXPECT_FALSE(Xxtea::Decrypt(Xxtea::Encrypt(bytesOf("hello"), key), Xxtea::FitKey("other-key!")));
}

TEST(Xxtea, RoundTripsEveryLength) {
    Xxtea::Key key = Xxtea::FitKey("fern-key01");
    std::vector<uint8_t> data;
    for (int n = 1; n <= 40; ++n) {
        // Each pass adds one byte, so the data is n bytes long and every amount of padding occurs.
        // The values wrap at 256: 7 * 37 = 259 becomes 3.
        data.push_back(static_cast<uint8_t>(n * 37));
        std::vector<uint8_t> cipher = Xxtea::Encrypt(data, key);
        // Whole words rounded up, plus the length word: 5 bytes give (2 + 1) * 4 = 12.
        EXPECT_EQ(cipher.size(), ((data.size() + 3) / 4 + 1) * 4);
        EXPECT_EQ(Xxtea::Decrypt(cipher, key), data) << n;
    }
}

}  // namespace
}  // namespace fern::host
