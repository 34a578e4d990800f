#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fern::host::Update_1_2 {

// Signed manifests. Beside the manifest "configs/<hash>.bytes" the server publishes the Ed25519 signature of
// exactly those bytes as "configs/<hash>.bytes.sig" (64 bytes). With the setting "manifest_public_key" (the
// 32-byte public key as 64 hexadecimal digits) the host takes only manifests that key signed; without it,
// unsigned manifests are taken as before.
inline constexpr std::string_view kManifestSignatureSuffix = ".sig";
inline constexpr std::size_t kManifestSignatureSize = 64;

class ManifestKey {
public:
    // nullopt, with the reason, unless `hex` is 64 hexadecimal digits (either case).
    static std::optional<ManifestKey> parse(std::string_view hex, std::string* error = nullptr);
    // Whether `signature` is this key's Ed25519 signature of `message`.
    bool verifies(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature) const;
    const std::array<std::uint8_t, 32>& bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, 32> bytes_{};
};

// What the settings ask of downloaded manifests.
struct ManifestTrust {
    bool required = false;           // a key is configured: only manifests it signed are taken
    std::optional<ManifestKey> key;  // unset while required: the setting could not be read, nothing passes
    std::string keyError;

    static ManifestTrust fromSettings();
    // True when `manifest` may be used; otherwise false and why. `signature` is what the server published
    // (nullopt when it published none).
    bool accepts(std::span<const std::uint8_t> manifest,
                 const std::optional<std::vector<std::uint8_t>>& signature, std::string* why) const;
};

}  // namespace fern::host::Update_1_2
