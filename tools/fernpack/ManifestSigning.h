#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fern::tools {

// The private half of a manifest signing key (Ed25519), kept in a PEM file (PKCS #8) that only its owner may
// read. The host holds the public half in the setting "manifest_public_key".
class SigningKey {
public:
    // Makes a new key pair and writes the private key to `path` (mode 0600); an existing file is never
    // replaced.
    static std::optional<SigningKey> generate(const std::filesystem::path& path, std::string& error);
    static std::optional<SigningKey> load(const std::filesystem::path& path, std::string& error);

    // The public key as the setting takes it: 64 hexadecimal digits.
    std::string publicHex() const;
    // The 64-byte signature of `message`.
    std::vector<std::uint8_t> sign(std::span<const std::uint8_t> message) const;

private:
    struct Key;
    explicit SigningKey(std::shared_ptr<Key> key) : key_(std::move(key)) {}
    std::shared_ptr<Key> key_;
};

}  // namespace fern::tools
