#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fern::host {

// A cipher failure (bad Base64 text, wrong key, damaged ciphertext, refused input), raised to the caller.
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// AES-256 in CBC mode with PKCS #7 padding. The key must be 32 bytes and the IV 16; anything else, or a
// ciphertext that does not decrypt to well-padded blocks, raises CipherError.
std::vector<uint8_t> aes256CbcEncrypt(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& key,
                                      const std::vector<uint8_t>& iv);
std::vector<uint8_t> aes256CbcDecrypt(const std::vector<uint8_t>& cipher, const std::vector<uint8_t>& key,
                                      const std::vector<uint8_t>& iv);

// The SHA-1 digest (20 bytes) of `data`.
std::vector<uint8_t> sha1(const std::vector<uint8_t>& data);

}  // namespace fern::host
