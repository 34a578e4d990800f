#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/input/GestureTemplate.h"

namespace fern {
class Asset;
class AssetBundle;
}  // namespace fern

namespace fern::host {

// A gesture template from a bundle asset of type "gesturetemplate" (null, with the reason in `error`, for an
// asset of another type or a damaged payload). The template is named after the asset.
std::unique_ptr<GestureTemplate> GestureTemplateFromAsset(const Asset& asset, std::string& error);

// Every gesture template of a bundle, in the bundle's order. A damaged one stops the load with `error` set.
std::vector<std::shared_ptr<GestureTemplate>> LoadGestureTemplates(AssetBundle& bundle, std::string& error);
std::vector<std::shared_ptr<GestureTemplate>> LoadGestureTemplates(const std::filesystem::path& bundleFile,
                                                                   std::string& error);

}  // namespace fern::host
