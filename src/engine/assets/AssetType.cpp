/*
 * Maps asset types to names, and names or raw codes back to types. Both reverse lookups walk
 * kAllAssetTypes, so a type missing from that array is not found by either, even when the switch
 * names it.
 */
#include "engine/assets/AssetType.h"

namespace fern {

std::string_view assetTypeName(AssetType type) {
    switch (type) {
        case AssetType::Bytes:
            return "bytes";
        case AssetType::Template:
            return "template";
        case AssetType::Texture:
            return "texture";
        case AssetType::Sprite:
            return "sprite";
        case AssetType::Font:
            return "font";
        case AssetType::MapData:
            return "mapdata";
        case AssetType::SkeletonData:
            return "skeletondata";
        case AssetType::Material:
            return "material";
        case AssetType::GestureTemplate:
            return "gesturetemplate";
    }
    return "unknown";
}

// The match is exact, case included: "texture" is found, "Texture" is not, and "unknown" gives
// nullopt.
std::optional<AssetType> assetTypeFromName(std::string_view name) {
    for (AssetType type : kAllAssetTypes)
        if (assetTypeName(type) == name) return type;
    return std::nullopt;
}

std::optional<AssetType> assetTypeFromCode(uint8_t code) {
    for (AssetType type : kAllAssetTypes)
        if (static_cast<uint8_t>(type) == code) return type;
    return std::nullopt;
}

}  // namespace fern
