/*
 * Turns PNG bytes into textures that are already handed to the device. Files found by the resource
 * loader and bundle assets both pass through textureFromPng(), which decodes, copies the pixels in
 * and applies them; the callers add the file or asset name to its error.
 */
#include "engine/render/TextureResources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/PngImage.h"
#include "engine/core/Resources.h"

namespace fern {

namespace {

bool readBytes(const std::filesystem::path& file, std::vector<uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only bad() tells of a read that broke off.
    return !in.bad();
}

std::unique_ptr<Object> loadTexture(const std::filesystem::path& base, const TypeInfo* want,
                                    std::string& error) {
    // Without a type a picture is its texture; its bytes stay reachable by the full file name.
    if (want && !Texture2D::staticType().isA(*want)) return nullptr;
    std::filesystem::path file = base;
    // Appended, not swapped in as an extension, so dots in a name survive: "map.v2" looks for
    // "map.v2.png".
    file += ".png";
    std::error_code ec;
    // No such file returns null with `error` untouched, while a file that exists but cannot be
    // read or decoded sets it.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::vector<uint8_t> bytes;
    if (!readBytes(file, bytes)) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::string why;
    std::unique_ptr<Texture2D> texture = textureFromPng(bytes, base.filename().string(), why);
    if (!texture) error = file.string() + ": " + why;
    return texture;
}

}  // namespace

std::unique_ptr<Texture2D> textureFromPng(std::span<const uint8_t> bytes, std::string name,
                                          std::string& error) {
    PngImage image = decodePng(bytes);
    if (!image) {
        error = image.error;
        return nullptr;
    }
    // Four channels give RGBA32, any other count RGB24; setPixels() then checks that the byte
    // count fits.
    auto texture = std::make_unique<Texture2D>(
        image.width, image.height, image.channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24,
        std::move(name));
    if (!texture->setPixels(std::move(image.pixels))) {
        error = "the decoded pixels do not fit the texture";
        return nullptr;
    }
    // Must follow setPixels(), or the zeroed pixels would be uploaded. Without a render system it
    // does nothing and the texture keeps its pixels in memory.
    texture->apply();
    return texture;
}

std::unique_ptr<Texture2D> textureFromAsset(const Asset& asset, std::string& error) {
    if (asset.assetType() != AssetType::Texture) {
        error = "asset '" + asset.name() + "' is a " + std::string(assetTypeName(asset.assetType())) +
                ", not a texture";
        return nullptr;
    }
    std::unique_ptr<Texture2D> texture = textureFromPng(asset.bytes(), asset.name(), error);
    if (!texture) error = "texture '" + asset.name() + "': " + error;
    return texture;
}

void addTextureResources(Resources& resources) {
    resources.addLoaderOnce(
        "textures",
        [](const std::filesystem::path& base, const TypeInfo* want,
           std::string& error) -> std::unique_ptr<Object> { return loadTexture(base, want, error); });
}

}  // namespace fern
