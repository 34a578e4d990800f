/*
 * Enciphers and deciphers byte strings with XXTEA under a key of four words. Encrypt packs the
 * bytes into little-endian words, appends the length and runs EncryptWords over the block; Decrypt
 * undoes these steps in reverse and checks the length before handing out bytes. The block
 * functions must mirror each other exactly in round count, sum and word order. No state is kept
 * between calls.
 */
#include "host/core/Xxtea.h"

#include <cstring>

namespace fern::host {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const Xxtea::Key& k) {
    // The sums wrap modulo 2^32, which the cipher relies on. (p & 3) ^ e stays within 0 to 3: p =
    // 5 and e = 2 pick key word 3.
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

uint32_t loadLE(const uint8_t* p) {
    // Assembling by shifts gives the same words on a host of either byte order.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void storeLE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

Xxtea::Key Xxtea::FitKey(std::string_view key) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes, key.data(), std::min<size_t>(key.size(), 16));
    Key k;
    for (int i = 0; i < 4; ++i)
        k[i] = loadLE(bytes + 4 * i);
    return k;
}

void Xxtea::EncryptWords(std::span<uint32_t> v, const Key& key) {
    const size_t n = v.size();
    if (n < 2) return;
    // Short blocks get more rounds: 32 for n = 2, but 6 from n = 53 on.
    uint32_t rounds = 6 + static_cast<uint32_t>(52 / n);
    uint32_t sum = 0, z = v[n - 1], y;
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            // z becomes the word just enciphered, so each word depends on its finished left
            // neighbour and its still unchanged right one.
            z = v[p] += mx(sum, y, z, static_cast<uint32_t>(p), e, key);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, static_cast<uint32_t>(p), e, key);
    }
}

void Xxtea::DecryptWords(std::span<uint32_t> v, const Key& key) {
    const size_t n = v.size();
    if (n < 2) return;
    uint32_t rounds = 6 + static_cast<uint32_t>(52 / n);
    // Starts from the sum that the last enciphering round used and steps down to kDelta.
    uint32_t sum = rounds * kDelta, y = v[0], z;
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        // Runs from the last word to the first, so that the neighbours hold the values they had
        // when this word was enciphered.
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, static_cast<uint32_t>(p), e, key);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, 0, e, key);
        sum -= kDelta;
    }
}

std::vector<uint8_t> Xxtea::Encrypt(std::span<const uint8_t> plain, const Key& key) {
    if (plain.empty()) return {};
    size_t dataWords = (plain.size() + 3) / 4;
    std::vector<uint32_t> v(dataWords + 1, 0);
    std::vector<uint8_t> padded(dataWords * 4, 0);
    std::memcpy(padded.data(), plain.data(), plain.size());
    for (size_t i = 0; i < dataWords; ++i)
        v[i] = loadLE(padded.data() + 4 * i);
    v[dataWords] = static_cast<uint32_t>(plain.size());
    EncryptWords(v, key);
    std::vector<uint8_t> out(v.size() * 4);
    for (size_t i = 0; i < v.size(); ++i)
        storeLE(out.data() + 4 * i, v[i]);
    return out;
}

std::optional<std::vector<uint8_t>> Xxtea::Decrypt(std::span<const uint8_t> data, const Key& key) {
    if (data.empty()) return std::vector<uint8_t>{};
    if (data.size() % 4 != 0 || data.size() < 8 || data.size() / 4 - 1 > 0xFFFFFFFFu / 4) return std::nullopt;
    const size_t n = data.size() / 4;
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = loadLE(data.data() + 4 * i);
    DecryptWords(v, key);
    const size_t available = (n - 1) * 4;
    const size_t length = v[n - 1];
    // Padding is at most three bytes: with 8 bytes available only lengths 5 to 8 pass. A wrong key
    // normally gives a length outside that window.
    if (length > available || length + 3 < available) return std::nullopt;
    std::vector<uint8_t> out(available);
    for (size_t i = 0; i + 1 < n; ++i)
        storeLE(out.data() + 4 * i, v[i]);
    out.resize(length);
    return out;
}

}  // namespace fern::host
