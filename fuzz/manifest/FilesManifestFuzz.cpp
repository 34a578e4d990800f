// The files manifest as the update flow reads it from the writable folder or the resource server: a decode
// that either fails cleanly or gives a manifest whose node names are all safe, that encodes again and decodes
// to the same manifest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "host/update/BitRecover.h"
#include "host/update/FilesConfig.h"

using fern::host::Update_1_2::FilesConfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fern::Log::setStderr(false), true);
    (void)quiet;
    std::string error;
    auto config = FilesConfig::FromBytes({data, size}, false, &error);
    if (!config) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& node : config->list)
        if (!FilesConfig::SafeFileName(node->fileName)) std::abort();
    config->InitFilesDict();
    for (const auto& node : config->list)
        if (!config->GetFileNodeByName(node->fileName)) std::abort();
    std::vector<uint8_t> again;
    try {
        again = config->toBytes();
    } catch (const fern::host::BitRecoverError&) {
        // Texts that read back longer than the codec's limit (invalid UTF-8 widened) cannot be written again.
        return 0;
    }
    auto back = FilesConfig::FromBytes(again, true, &error);
    if (!back) std::abort();
    // Writing always stamps the current format version.
    if (back->formatVersion != FilesConfig::VERSION) std::abort();
    back->formatVersion = config->formatVersion;
    if (back->toJson() != config->toJson()) std::abort();
    return 0;
}
