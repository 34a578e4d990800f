/*
 * Generates a key pair with OpenSSL on construction and keeps it for the object's life, so
 * signatures and the public key given by one object belong together.
 */
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fern::test {

// A fresh Ed25519 key pair for tests of signed data: signs bytes and gives its public key as the
// 64 hexadecimal digits the setting "manifest_public_key" takes.
class Ed25519TestKey {
public:
    Ed25519TestKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    std::string publicHex() const {
        std::uint8_t raw[32];
        std::size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_.get(), raw, &size);
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (std::size_t i = 0; i < size; ++i) {
            // The high half of the byte comes first: 0xA7 gives "a7", and 32 bytes give 64 digits.
            hex += kDigits[raw[i] >> 4];
            hex += kDigits[raw[i] & 15];
        }
        return hex;
    }
    std::string sign(std::span<const std::uint8_t> message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // The digest stays null because Ed25519 does its own hashing; OpenSSL then signs the whole
        // message in one call.
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
        std::string signature(64, '\0');
        // Goes in as the room available, which is exactly the 64 bytes of an Ed25519 signature.
        std::size_t size = signature.size();
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, message.data(),
                       message.size());
        return signature;
    }
    std::string sign(const std::string& message) const {
        return sign({reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

}  // namespace fern::test
