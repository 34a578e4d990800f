#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace fern::host {

// The XXTEA cipher of the script bundle (corrected block TEA: delta 0x9E3779B9, 6 + 52/n rounds over n 32-bit
// little-endian words). The host deciphers with it and fernpack enciphers with it, so both directions live
// here.
//
// Framing: the plain bytes are zero-padded to whole words and a last word holding the plain length is
// appended before enciphering; there is no length word outside the cipher text.
class Xxtea {
public:
    using Key = std::array<uint32_t, 4>;

    // The key's UTF-8 bytes fitted to 16 bytes: shorter keys padded with zero bytes, longer ones cut.
    static Key FitKey(std::string_view key);

    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain, const Key& key);
    // The plain bytes; nullopt when the data is not whole words, is a single word, or its length word does
    // not fit the data. Empty input gives empty output.
    static std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> data, const Key& key);

    // The block operations on n >= 2 words, in place; fewer words are left as they are.
    static void EncryptWords(std::span<uint32_t> v, const Key& key);
    static void DecryptWords(std::span<uint32_t> v, const Key& key);
};

}  // namespace fern::host
