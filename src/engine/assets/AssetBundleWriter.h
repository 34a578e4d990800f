#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/AssetType.h"

namespace fern {

// Builds a .ab file. Assets keep the order they were added in, in the index and in the data area.
class AssetBundleWriter {
public:
    // False (see error()) for a bad or duplicate name, an asset over the size limit, or a bundle whose index
    // would outgrow the format.
    bool add(std::string name, AssetType type, std::span<const uint8_t> bytes, bool compress = false);
    bool add(std::string name, AssetType type, std::string_view text, bool compress = false);

    size_t assetCount() const { return entries_.size(); }
    bool contains(std::string_view name) const { return names_.count(name) > 0; }

    std::vector<uint8_t> toBytes() const;
    // Replaces the file atomically (temporary file in the same folder, flushed, then renamed), creating the
    // folder if needed. False (see error()) when the file cannot be written; the old file is then untouched.
    bool writeToFile(const std::filesystem::path& path);

    const std::string& error() const { return error_; }

private:
    bool failWith(std::string text);

    std::vector<bundle_format::Entry> entries_;
    std::vector<std::vector<uint8_t>> payloads_;  // stored form, by entry
    std::set<std::string, std::less<>> names_;
    uint64_t indexSize_ = 0;
    std::string error_;
};

}  // namespace fern
