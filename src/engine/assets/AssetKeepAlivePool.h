#pragma once

#include <cstddef>
#include <memory>

#include "engine/assets/Asset.h"

namespace fern {

// Assets that outlived the bundle they came from (the bundle was unloaded without destroying what it had
// loaded). They stay alive until nothing refers to them any more and someone asks for unused assets to be
// freed, or until the process ends. "Refers" means a Ref<T>: that is how everything outside an owner holds an
// engine object. Main thread only, like every owner of engine objects.
class AssetKeepAlivePool {
public:
    static void adopt(std::unique_ptr<Asset> asset);
    // Frees every kept asset that no Ref points at; returns how many were freed.
    static size_t releaseUnused();
    // Frees every kept asset, referenced or not (Refs read null afterwards).
    static void releaseAll();
    static size_t size();
};

}  // namespace fern
