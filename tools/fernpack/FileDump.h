#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace fern::tools {

// Reads a files manifest, an asset bundle (the script bundle too, enciphered or not) or a language file with
// the host's own readers and renders it as JSON, with "kind" saying which it was. The kind comes from the
// content (bundle magic, signature, record version), the name only tells the two language files apart.
// False with the reason when the file is none of these or is damaged.
bool inspectFile(const std::filesystem::path& file, const std::string& xxteaKey, nlohmann::json& out,
                 std::string& error);

}  // namespace fern::tools
