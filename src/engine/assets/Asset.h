#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace fern {

// One asset loaded from a bundle: its name, its type and its bytes. Typed assets (textures, templates, ...)
// are decoded from these bytes by the modules that understand them.
class Asset : public Object {
public:
    FERN_OBJECT(Asset, Object)

    Asset(std::string name, AssetType type, std::vector<uint8_t> bytes);

    AssetType assetType() const { return type_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The bytes as text. A leading UTF-8 byte-order mark is not part of the text (bytes() keeps it), so that
    // text files saved by editors that write one compare and parse like any other.
    std::string_view text() const;

private:
    AssetType type_;
    std::vector<uint8_t> bytes_;
};

}  // namespace fern
