#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace fern {

class AssetBundle;
class BundleSource;

// The outcome of opening a bundle: the bundle, or why there is none.
struct AssetBundleLoad {
    std::unique_ptr<AssetBundle> bundle;
    std::string error;

    explicit operator bool() const { return bundle != nullptr; }
};

// An opened .ab file. Its header and index are checked in full when it opens; an asset's bytes are read,
// inflated and checked the first time it loads. The bundle owns what it loaded and hands out raw pointers
// (hold them as Ref<Asset> beyond the current call).
//
// unload(true) destroys every asset loaded from the bundle; unload(false) lets them live on in the
// AssetKeepAlivePool. Either way the bundle itself then reads as destroyed and loads nothing more. Dropping a
// bundle that was not unloaded acts as unload(false), so assets in use never vanish with a forgotten handle.
class AssetBundle : public Object {
public:
    FERN_OBJECT(AssetBundle, Object)

    ~AssetBundle() override;

    static AssetBundleLoad loadFromFile(const std::filesystem::path& path);
    // The bundle keeps its own copy of the bytes. `name` names it in log lines and as the object name.
    static AssetBundleLoad loadFromMemory(std::span<const uint8_t> bytes, std::string name = "memory");
    static AssetBundleLoad loadFromMemory(std::vector<uint8_t>&& bytes, std::string name = "memory");

    bool isLoaded() const { return source_ != nullptr; }
    bool contains(std::string_view name) const;
    // In the bundle's own order.
    std::vector<std::string> allAssetNames() const;
    std::optional<AssetType> assetTypeOf(std::string_view name) const;

    // By exact name. Null (and a log line) when the name is unknown, the type differs or the payload is
    // damaged. Loading a name again gives the same object while it lives.
    Asset* loadAsset(std::string_view name, AssetType type);
    Asset* loadAsset(std::string_view name);  // whatever its type
    // Every asset of the type (or of any type), in the bundle's order; damaged ones are logged and skipped.
    std::vector<Asset*> loadAllAssets(AssetType type);
    std::vector<Asset*> loadAllAssets();

    // Destroys one asset this bundle loaded; false (and a log line) for anything else.
    bool unloadAsset(Asset* asset);
    void unload(bool unloadAllLoadedObjects);

    size_t loadedAssetCount() const;

    // Frees the assets that outlived their bundles and that nothing refers to any more; returns how many.
    static size_t unloadUnusedAssets();

private:
    AssetBundle(std::string name, std::unique_ptr<BundleSource> source);
    static AssetBundleLoad open(std::string name, std::unique_ptr<BundleSource> source);
    bool readIndex(std::string& error);
    Asset* loadEntry(size_t index);
    std::optional<size_t> find(std::string_view name) const;
    void log(std::string_view text) const;

    std::unique_ptr<BundleSource> source_;
    bundle_format::Header header_;
    std::vector<bundle_format::Entry> entries_;
    std::map<std::string, size_t, std::less<>> byName_;
    std::vector<std::unique_ptr<Asset>> loaded_;  // by entry index; null until loaded
};

}  // namespace fern
