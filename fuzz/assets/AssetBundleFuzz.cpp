// Opens arbitrary bytes as an asset bundle and, when they open, loads every asset every way there is, then
// unloads in the way the last byte picks. Any crash, leak or sanitizer report is a bug in the reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fern::Log::setStderr(false);
        return true;
    }();
    (void)quiet;

    auto load = fern::AssetBundle::loadFromMemory(std::span<const uint8_t>(data, size), "fuzz");
    if (!load) return 0;
    fern::AssetBundle& bundle = *load.bundle;

    std::vector<fern::Ref<fern::Asset>> kept;
    size_t sum = 0;
    for (const std::string& name : bundle.allAssetNames()) {
        if (!bundle.contains(name)) __builtin_trap();
        fern::Asset* asset = bundle.loadAsset(name);
        auto type = bundle.assetTypeOf(name);
        if (asset && (!type || asset->assetType() != *type || bundle.loadAsset(name, *type) != asset))
            __builtin_trap();
        if (asset) {
            sum += asset->text().size() + asset->bytes().size();
            kept.emplace_back(asset);
        }
    }
    for (fern::AssetType type : fern::kAllAssetTypes)
        sum += bundle.loadAllAssets(type).size();
    if (!kept.empty() && kept.front()) bundle.unloadAsset(kept.front().get());

    bool destroyAll = size > 0 && (data[size - 1] & 1);
    bundle.unload(destroyAll);
    for (auto& ref : kept)
        if (destroyAll && ref) __builtin_trap();
    kept.clear();
    fern::AssetBundle::unloadUnusedAssets();
    return sum == SIZE_MAX ? 1 : 0;
}
