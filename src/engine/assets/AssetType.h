#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fern {

// What an asset in a bundle holds. The numbers are written into bundle files: never renumber, only append.
// Every payload is kept as bytes here; the modules that understand a type decode it.
enum class AssetType : uint8_t {
    Bytes = 1,     // text or raw bytes (scripts, data files)
    Template = 2,  // object template JSON
    Texture = 3,   // PNG bytes
    Sprite = 4,    // a texture plus a rectangle
    Font = 5,
    MapData = 6,
    SkeletonData = 7,
    Material = 8,
    GestureTemplate = 9,
};

inline constexpr AssetType kAllAssetTypes[] = {
    AssetType::Bytes,        AssetType::Template, AssetType::Texture,
    AssetType::Sprite,       AssetType::Font,     AssetType::MapData,
    AssetType::SkeletonData, AssetType::Material, AssetType::GestureTemplate,
};

// The lower-case name used in tools and log lines ("bytes", "template", "texture", ...).
std::string_view assetTypeName(AssetType type);
std::optional<AssetType> assetTypeFromName(std::string_view name);
// The type stored under a raw code in a bundle, if the code is one we know.
std::optional<AssetType> assetTypeFromCode(uint8_t code);

}  // namespace fern
