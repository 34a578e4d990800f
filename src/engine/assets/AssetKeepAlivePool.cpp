/*
 * Owns the assets handed to adopt in one process-wide list, until releaseUnused finds them
 * unreferenced or releaseAll, also run when the pool is destroyed at exit, clears the list.
 */
#include "engine/assets/AssetKeepAlivePool.h"

#include <vector>

namespace fern {

namespace {

struct Pool {
    std::vector<std::unique_ptr<Asset>> assets;

    ~Pool() { releaseAll(); }

    // Doesn't look at the slot counts, so assets still referenced go too.
    void releaseAll() {
        for (auto& asset : assets)
            releaseObject(*asset);
        assets.clear();
    }
};

Pool& pool() {
    // Created on first use, so adopt doesn't depend on static initialisation order.
    static Pool p;
    return p;
}

}  // namespace

void AssetKeepAlivePool::adopt(std::unique_ptr<Asset> asset) {
    if (asset) pool().assets.push_back(std::move(asset));
}

size_t AssetKeepAlivePool::releaseUnused() {
    auto& assets = pool().assets;
    size_t before = assets.size();
    // The asset's own slot pointer is the only owner left when no Ref watches it.
    std::erase_if(assets, [](std::unique_ptr<Asset>& asset) {
        if (asset->slot().use_count() > 1) return false;
        releaseObject(*asset);
        return true;
    });
    return before - assets.size();
}

void AssetKeepAlivePool::releaseAll() {
    pool().releaseAll();
}

size_t AssetKeepAlivePool::size() {
    return pool().assets.size();
}

}  // namespace fern
