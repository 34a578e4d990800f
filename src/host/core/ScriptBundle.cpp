/*
 * Wraps and unwraps script bundles: Encipher puts the signature in front of the XXTEA output, and
 * Open looks for that signature, decrypts what follows it and hands the bytes to the asset bundle
 * loader. Each failure leaves the bundle null and puts the reason in error.
 */
#include "host/core/ScriptBundle.h"

#include <algorithm>
#include <chrono>

namespace fern::host {

bool ScriptBundle::IsEnciphered(std::span<const uint8_t> file) {
    // The size is tested first, so that a file shorter than the signature is not read past its
    // end.
    return file.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), file.begin());
}

std::vector<uint8_t> ScriptBundle::Encipher(std::span<const uint8_t> bundle, const Xxtea::Key& key) {
    std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
    std::vector<uint8_t> cipher = Xxtea::Encrypt(bundle, key);
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

ScriptBundle::Opened ScriptBundle::Open(std::vector<uint8_t> file, const Xxtea::Key& key) {
    Opened result;
    result.enciphered = IsEnciphered(file);
    std::vector<uint8_t> bytes;
    if (result.enciphered) {
        auto started = std::chrono::steady_clock::now();
        // Encipher leaves the signature itself unencrypted, so it is skipped here.
        auto plain = Xxtea::Decrypt(std::span(file).subspan(kSignature.size()), key);
        result.decryptMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (!plain) {
            result.error = "the enciphered script bundle does not decipher (wrong key or damaged file)";
            return result;
        }
        bytes = std::move(*plain);
    } else {
        bytes = std::move(file);
    }
    AssetBundleLoad load = AssetBundle::loadFromMemory(std::move(bytes), "gamescripts");
    if (!load) {
        result.error = load.error;
        return result;
    }
    result.bundle = std::move(load.bundle);
    return result;
}

}  // namespace fern::host
