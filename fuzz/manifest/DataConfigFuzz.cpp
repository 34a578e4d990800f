// The remote data configuration: any text parses into items (each with a unique id and its four limits) or
// fails and leaves the items in force untouched; checking every item against a device never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/core/Log.h"
#include "host/update/DataConfigManager.h"

using fern::host::Game::DataConfigDevice;
using fern::host::Game::DataConfigManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fern::Log::setStderr(false), true);
    (void)quiet;
    static const DataConfigDevice device{"googleplay", "US", "121", "1.2.1", "android"};
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    DataConfigManager::DataList list;
    const char* kept = "<maintenance><k id=\"kept\" name=\"k\" enable=\"true\"/></maintenance>";
    if (!DataConfigManager::ParseDocument(kept, device, list)) std::abort();
    std::string error;
    if (!DataConfigManager::ParseDocument(text, device, list, &error)) {
        if (error.empty() || list.size() != 1 || !list.find("kept")) std::abort();
        return 0;
    }
    std::set<std::string> ids;
    for (const auto& item : list.items()) {
        if (!ids.insert(item->mId).second || item->mLimitDict.size() != 4) std::abort();
        if (list.find(item->mId) != item.get()) std::abort();
        (void)item->CheckDataValid(device);
    }
    return 0;
}
