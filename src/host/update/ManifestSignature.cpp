/*
 * Decides whether a downloaded manifest may be used, by checking an Ed25519 signature over its
 * bytes. fromSettings turns the configured text into a policy that holds either a parsed key or
 * the reason it could not be parsed, and accepts applies that policy to one manifest and its
 * signature. A missing or blank setting switches the check off, while a malformed one keeps it on
 * without a key, so that every manifest is refused.
 */
#include "host/update/ManifestSignature.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Trim.h"

namespace fern::host::Update_1_2 {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<ManifestKey> ManifestKey::parse(std::string_view hex, std::string* error) {
    ManifestKey key;
    // The length is settled first, so the loop can read two characters per byte without leaving
    // the text.
    if (hex.size() != key.bytes_.size() * 2) {
        if (error)
            *error = "manifest_public_key is not 64 hexadecimal digits (it has " +
                     std::to_string(hex.size()) + " characters)";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < key.bytes_.size(); ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            if (error) *error = "manifest_public_key holds a character that is not a hexadecimal digit";
            return std::nullopt;
        }
        // The first digit is the high half: "a7" gives 10 * 16 + 7 = 167.
        key.bytes_[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return key;
}

bool ManifestKey::verifies(std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t> signature) const {
    if (signature.size() != kManifestSignatureSize) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_.data(), bytes_.size()), &EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 hashes internally; OpenSSL offers it only
    // through the one-shot EVP_DigestVerify, which needs the whole message at once.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    // Failure can be 0 or a negative value, so only exactly 1 counts as a match.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) ==
           1;
}

ManifestTrust ManifestTrust::fromSettings() {
    ManifestTrust trust;
    Engine* engine = Engine::current();
    const std::string setting = engine ? engine->settings().get("manifest_public_key") : std::string();
    const std::string_view text = trimmed(setting);
    if (text.empty()) return trust;
    trust.required = true;
    trust.key = ManifestKey::parse(text, &trust.keyError);
    return trust;
}

bool ManifestTrust::accepts(std::span<const std::uint8_t> manifest,
                            const std::optional<std::vector<std::uint8_t>>& signature,
                            std::string* why) const {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!required) return true;
    if (!key) return refuse(keyError + "; no downloaded manifest is taken");
    if (!signature) return refuse("the manifest has no signature and manifest_public_key is set");
    // verifies would refuse a wrong length too; testing it here lets the reason name the actual
    // size.
    if (signature->size() != kManifestSignatureSize)
        return refuse("the manifest's signature is " + std::to_string(signature->size()) + " bytes, not 64");
    if (!key->verifies(manifest, *signature))
        return refuse("the manifest's signature does not verify with manifest_public_key");
    return true;
}

}  // namespace fern::host::Update_1_2
