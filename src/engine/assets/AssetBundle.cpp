/*
 * Opens asset bundles from a file or memory and loads their assets on demand. Opening reads only
 * the header and index; an asset's bytes are read and decoded when it is first asked for, then
 * kept in loaded_. The entries, the name lookup and the loaded assets share one index. The bundle
 * owns what it loads until the asset is unloaded or unload() destroys it or passes it to the
 * keep-alive pool. Failures are returned as text while opening and logged afterwards.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/assets/AssetKeepAlivePool.h"
#include "engine/assets/BundleSource.h"
#include "engine/core/Log.h"

namespace fern {

namespace fmt = bundle_format;

AssetBundle::AssetBundle(std::string name, std::unique_ptr<BundleSource> source)
    : Object(std::move(name)), source_(std::move(source)) {}

AssetBundle::~AssetBundle() {
    // Assets still loaded go to the keep-alive pool, so pointers to them do not die with the
    // bundle.
    if (isLoaded()) unload(false);
}

AssetBundleLoad AssetBundle::loadFromFile(const std::filesystem::path& path) {
    std::string error;
    auto source = BundleSource::openFile(path, error);
    if (!source) return {nullptr, "asset bundle '" + path.string() + "': " + error};
    return open(path.string(), std::move(source));
}

AssetBundleLoad AssetBundle::loadFromMemory(std::span<const uint8_t> bytes, std::string name) {
    // The bytes are copied, so the caller may free its buffer at once; the overload below takes
    // the buffer over instead.
    return open(std::move(name), BundleSource::fromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

AssetBundleLoad AssetBundle::loadFromMemory(std::vector<uint8_t>&& bytes, std::string name) {
    return open(std::move(name), BundleSource::fromMemory(std::move(bytes)));
}

AssetBundleLoad AssetBundle::open(std::string name, std::unique_ptr<BundleSource> source) {
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(std::move(name), std::move(source)));
    std::string error;
    if (!bundle->readIndex(error)) {
        std::string message = "asset bundle '" + bundle->name() + "': " + error;
        // Nothing was loaded from it; it simply goes away.
        bundle->source_.reset();
        return {nullptr, std::move(message)};
    }
    return {std::move(bundle), {}};
}

bool AssetBundle::readIndex(std::string& error) {
    uint64_t fileSize = source_->size();
    // A file shorter than a header gives a shorter buffer, so the read stays within the file and
    // decodeHeader gets to judge the length.
    std::vector<uint8_t> head(std::min<uint64_t>(fileSize, fmt::kHeaderSize));
    if (!source_->read(0, head, error)) return false;
    if (!fmt::decodeHeader(head, fileSize, header_, error)) return false;
    // decodeHeader checked the index size against the file size, so this allocation is bounded by the file.
    std::vector<uint8_t> index(header_.indexSize);
    if (!source_->read(fmt::kHeaderSize, index, error)) return false;
    // Entries are checked against the space left after the header and index, because their offsets
    // count from the start of the data.
    if (!fmt::decodeIndex(header_, index, fileSize - fmt::dataStart(header_), entries_, error)) return false;
    for (size_t i = 0; i < entries_.size(); ++i)
        byName_.emplace(entries_[i].name, i);
    // One empty slot per entry, so an index from byName_ fits both lists.
    loaded_.resize(entries_.size());
    return true;
}

void AssetBundle::log(std::string_view text) const {
    Log::error("asset bundle '" + name() + "': " + std::string(text));
}

std::optional<size_t> AssetBundle::find(std::string_view name) const {
    // An unloaded bundle and an unknown name give the same result, so callers that report the
    // reason check isLoaded() first.
    if (!isLoaded()) return std::nullopt;
    auto it = byName_.find(name);
    if (it == byName_.end()) return std::nullopt;
    return it->second;
}

bool AssetBundle::contains(std::string_view name) const {
    return find(name).has_value();
}

std::vector<std::string> AssetBundle::allAssetNames() const {
    std::vector<std::string> names;
    if (!isLoaded()) return names;
    names.reserve(entries_.size());
    for (const auto& e : entries_)
        names.push_back(e.name);
    return names;
}

std::optional<AssetType> AssetBundle::assetTypeOf(std::string_view name) const {
    auto index = find(name);
    if (!index) return std::nullopt;
    return assetTypeFromCode(entries_[*index].type);
}

Asset* AssetBundle::loadEntry(size_t index) {
    // Repeated loads return the same object until it is unloaded.
    if (loaded_[index]) return loaded_[index].get();
    const fmt::Entry& entry = entries_[index];
    std::string error;
    std::vector<uint8_t> stored(entry.storedSize);
    std::vector<uint8_t> bytes;
    // With data starting at 100, an entry at offset 20 is read from 120. If reading or decoding
    // fails, the slot stays empty and a later call tries again.
    if (!source_->read(fmt::dataStart(header_) + entry.offset, stored, error) ||
        !fmt::decodePayload(entry, stored, bytes, error)) {
        log("asset '" + entry.name + "': " + error);
        return nullptr;
    }
    // The index was checked when the bundle opened, so the type code is a known one.
    loaded_[index] = std::make_unique<Asset>(entry.name, *assetTypeFromCode(entry.type), std::move(bytes));
    return loaded_[index].get();
}

Asset* AssetBundle::loadAsset(std::string_view name, AssetType type) {
    if (!isLoaded()) {
        log("cannot load asset '" + std::string(name) + "': the bundle was unloaded");
        return nullptr;
    }
    auto index = find(name);
    if (!index) {
        log("no asset named '" + std::string(name) + "'");
        return nullptr;
    }
    AssetType stored = *assetTypeFromCode(entries_[*index].type);
    // The type is compared before loading, so a mismatch costs no read and creates no asset.
    if (stored != type) {
        log("asset '" + std::string(name) + "' is a " + std::string(assetTypeName(stored)) + ", not a " +
            std::string(assetTypeName(type)));
        return nullptr;
    }
    return loadEntry(*index);
}

Asset* AssetBundle::loadAsset(std::string_view name) {
    auto type = assetTypeOf(name);
    // No type means the bundle is unloaded or the name is missing, so the call fails before Bytes
    // is ever compared.
    if (!type) return loadAsset(name, AssetType::Bytes);  // logs why
    return loadAsset(name, *type);
}

std::vector<Asset*> AssetBundle::loadAllAssets(AssetType type) {
    std::vector<Asset*> assets;
    if (!isLoaded()) {
        log("cannot load assets: the bundle was unloaded");
        return assets;
    }
    // Assets come in index order. One that fails to load is logged and left out, so the list can
    // be shorter than the number of matching entries.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].type == static_cast<uint8_t>(type))
            if (Asset* asset = loadEntry(i)) assets.push_back(asset);
    return assets;
}

std::vector<Asset*> AssetBundle::loadAllAssets() {
    std::vector<Asset*> assets;
    if (!isLoaded()) {
        log("cannot load assets: the bundle was unloaded");
        return assets;
    }
    // A failed asset does not stop the rest from loading.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Asset* asset = loadEntry(i)) assets.push_back(asset);
    return assets;
}

bool AssetBundle::unloadAsset(Asset* asset) {
    if (asset) {
        for (auto& owned : loaded_) {
            // Only addresses are compared, so a pointer from elsewhere is never followed.
            if (owned.get() != asset) continue;
            // This takes a reference to the asset, so it has to come before the reset that
            // destroys it.
            releaseObject(*owned);
            // Only the slot is emptied. The entry stays, so the asset can be loaded again, as a
            // new object.
            owned.reset();
            return true;
        }
    }
    log("cannot unload an asset this bundle did not load");
    return false;
}

void AssetBundle::unload(bool unloadAllLoadedObjects) {
    if (!isLoaded()) return;
    for (auto& asset : loaded_) {
        if (!asset) continue;
        // With true, the assets are destroyed and pointers to them become invalid. With false,
        // they move to the pool and outlive the bundle.
        if (unloadAllLoadedObjects) {
            releaseObject(*asset);
            asset.reset();
        } else {
            AssetKeepAlivePool::adopt(std::move(asset));
        }
    }
    // The lists are cleared only after the loop has dealt with every loaded asset.
    loaded_.clear();
    entries_.clear();
    byName_.clear();
    source_.reset();
    releaseObject(*this);
}

size_t AssetBundle::loadedAssetCount() const {
    size_t count = 0;
    // Slots of assets not yet loaded, or unloaded since, are empty and do not count.
    for (const auto& asset : loaded_)
        if (asset) ++count;
    return count;
}

size_t AssetBundle::unloadUnusedAssets() {
    // This asks the pool, which receives assets from unload(false); the slots of open bundles are
    // not touched here.
    return AssetKeepAlivePool::releaseUnused();
}

}  // namespace fern
