// The manifest as a file and as readable text: loading, atomic saving, the log dump and the JSON rendering.
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "host/update/BitRecover.h"
#include "host/update/FilesConfig.h"

namespace fern::host::Update_1_2 {

// requireType and position come out as JSON numbers, since the library treats std::uint8_t as an
// integer and not as a character.
nlohmann::json FilesConfig::FileNode::toJson() const {
    return nlohmann::json{{"fileName", fileName},       {"hash", hash},         {"size", size},
                          {"requireType", requireType}, {"position", position}, {"property", property}};
}

nlohmann::json FilesConfig::toJson() const {
    nlohmann::json nodes = nlohmann::json::array();
    // A manifest without nodes still gives "list" as an empty array, because nodes starts as an
    // array and not as null. Nodes are dereferenced unchecked, so list must not hold null
    // pointers.
    for (const NodePtr& node : list)
        nodes.push_back(node->toJson());
    return nlohmann::json{{"formatVersion", formatVersion},
                          {"timeString", timeString},
                          {"platform", platform},
                          {"appversion", appversion},
                          {"hash", hash},
                          {"luaAB", luaAB},
                          {"version", version},
                          {"size", size},
                          {"list", std::move(nodes)}};
}

std::unique_ptr<FilesConfig> FilesConfig::LoadFile(const std::filesystem::path& path, bool requireTrailer,
                                                   std::string* error) {
    std::string why;
    auto bytes = readFile(path, &why);
    if (!bytes) {
        // The reason from readFile is passed on as it is, while a decoding reason gets the path
        // put in front, because FromBytes sees only bytes and cannot name the file.
        if (error) *error = why;
        return nullptr;
    }
    auto config = FromBytes(*bytes, requireTrailer, &why);
    if (!config && error) *error = path.generic_string() + ": " + why;
    return config;
}

bool FilesConfig::SaveFile(const std::filesystem::path& path, std::string* error) const {
    std::vector<std::uint8_t> bytes;
    try {
        // Encoding finishes in memory before the disk is touched, so a text over the codec's limit
        // leaves folder and file as they were.
        bytes = toBytes();
    } catch (const BitRecoverError& e) {
        if (error) *error = path.generic_string() + ": the manifest cannot be encoded: " + e.what();
        return false;
    }
    // A bare file name has no parent path, so there is no folder to create.
    if (path.has_parent_path() && !ensureDirectory(path.parent_path(), error)) return false;
    return writeFileAtomic(path, bytes, error);
}

void FilesConfig::LogConfig(std::string_view msg) const {
    Log::info("-----------------------FilesConfig start------------------------------");
    Log::info(msg);
    Log::info("timeString = " + timeString);
    Log::info("platform = " + platform);
    Log::info("appversion = " + appversion);
    Log::info("hash = " + hash);
    Log::info(std::string("luaAB = ") + (luaAB ? "True" : "False"));
    Log::info("version = " + std::to_string(version));
    Log::info("size = " + std::to_string(size));
    Log::info("count = " + std::to_string(list.size()));
    // The replace handler swaps invalid UTF-8 for the replacement character; with the default one,
    // dump would throw on such a name.
    for (const NodePtr& node : list)
        Log::info(node->toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    Log::info("-----------------------FilesConfig end------------------------------");
}

}  // namespace fern::host::Update_1_2
