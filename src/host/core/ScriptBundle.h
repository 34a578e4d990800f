#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "host/core/Xxtea.h"

namespace fern::host {

// The script bundle file "gamescripts.ab": either a plain asset bundle, or the 17-byte signature followed by
// the asset bundle enciphered with XXTEA. LuaManager reads it; fernpack writes it with Encipher.
class ScriptBundle {
public:
    static constexpr std::array<uint8_t, 17> kSignature = {
        0x20, 0x00, 0x00, 0x2A, 0x00, 0x41, 0x00, 0x7D, 0x00, 0xC5, 0x00, 0xA8, 0x03, 0x29, 0x04, 0xAC, 0x20};

    // At least 17 bytes and the first 17 equal the signature.
    static bool IsEnciphered(std::span<const uint8_t> file);
    static std::vector<uint8_t> Encipher(std::span<const uint8_t> bundle, const Xxtea::Key& key);

    struct Opened {
        bool enciphered = false;
        double decryptMilliseconds = 0;
        std::unique_ptr<AssetBundle> bundle;  // null when it cannot be read
        std::string error;
    };
    // The file's bytes to an opened bundle: deciphered when signed, else read as it is.
    static Opened Open(std::vector<uint8_t> file, const Xxtea::Key& key);
};

}  // namespace fern::host
