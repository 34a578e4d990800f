/*
 * Turns bundle assets into gesture templates, checking the asset type before handing the bytes to
 * GestureTemplateCodec::Decode. Loading is all or nothing: the first asset that fails discards the
 * templates already decoded.
 */
#include "host/input/GestureTemplateAsset.h"

#include <utility>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetType.h"
#include "host/input/GestureTemplateCodec.h"

namespace fern::host {

std::unique_ptr<GestureTemplate> GestureTemplateFromAsset(const Asset& asset, std::string& error) {
    if (asset.assetType() != AssetType::GestureTemplate) {
        error = "'" + asset.name() + "' is a " + std::string(assetTypeName(asset.assetType())) +
                " asset, not a gesture template";
        return nullptr;
    }
    std::unique_ptr<GestureTemplate> t = GestureTemplateCodec::Decode(asset.bytes(), asset.name(), error);
    // Decode knows only the bytes, so the asset's name is put in front of its reason here.
    if (!t) error = "'" + asset.name() + "': " + error;
    return t;
}

// Success leaves error untouched, so pass it in empty: an empty list can also mean a bundle
// without templates.
std::vector<std::shared_ptr<GestureTemplate>> LoadGestureTemplates(AssetBundle& bundle, std::string& error) {
    std::vector<std::shared_ptr<GestureTemplate>> out;
    for (Asset* asset : bundle.loadAllAssets(AssetType::GestureTemplate)) {
        if (!asset) continue;
        std::unique_ptr<GestureTemplate> t = GestureTemplateFromAsset(*asset, error);
        if (!t) return {};
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::shared_ptr<GestureTemplate>> LoadGestureTemplates(const std::filesystem::path& bundleFile,
                                                                   std::string& error) {
    AssetBundleLoad load = AssetBundle::loadFromFile(bundleFile);
    if (!load) {
        error = "cannot open " + bundleFile.string() + ": " + load.error;
        return {};
    }
    std::vector<std::shared_ptr<GestureTemplate>> out = LoadGestureTemplates(*load.bundle, error);
    // Decoding copied the identifier and points into the templates, so they need nothing from the
    // bundle once it is unloaded.
    load.bundle->unload(true);
    return out;
}

}  // namespace fern::host
