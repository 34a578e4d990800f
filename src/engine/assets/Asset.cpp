/*
 * Holds an asset's bytes and views them as text without copying, so the view must not outlive the
 * asset.
 */
#include "engine/assets/Asset.h"

namespace fern {

Asset::Asset(std::string name, AssetType type, std::vector<uint8_t> bytes)
    : Object(std::move(name)), type_(type), bytes_(std::move(bytes)) {}

std::string_view Asset::text() const {
    std::string_view all(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    if (all.starts_with("\xEF\xBB\xBF")) all.remove_prefix(3);
    return all;
}

}  // namespace fern
