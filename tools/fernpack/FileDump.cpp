/*
 * Turns a resource file into JSON after working out its kind from its bytes. inspectFile reads the
 * whole file, tests for an enciphered or plain bundle first, then compares the leading integer
 * with the manifest version and the language version, and passes the bytes to the matching reader.
 * The readers decode through the host's own classes and fill `out` once decoding has succeeded. A
 * failure returns false with the reason in `error`.
 */
#include "FileDump.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "ToolOptions.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleFormat.h"
#include "engine/io/Files.h"
#include "host/core/ScriptBundle.h"
#include "host/i18n/CxLanguageConfig.h"
#include "host/input/GestureTemplateCodec.h"
#include "host/i18n/CxLanguageDatas.h"
#include "host/map/MapDataCodec.h"
#include "host/update/BitRecover.h"
#include "host/update/FilesConfig.h"

namespace fern::tools {

namespace {

using host::CxLanguage::CxLanguageDatas;
using host::Update_1_2::FilesConfig;

// Reads the first four bytes as a little-endian integer: 01 02 00 00 gives 0x0201, which is 513.
// The bytes are indexed without a check, so the caller must first make sure there are at least
// four.
std::int32_t leadingInt(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t value = 0;
    // Starting at the highest byte lets each shift make room for the next. The value stays
    // unsigned until the end, so a top byte of 0x80 or more is not shifted into a sign bit.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[static_cast<size_t>(i)];
    return static_cast<std::int32_t>(value);
}

// One damaged asset fails the whole dump, and `out` is assigned at the very end, so no partial
// list comes back. `xxteaKey` matters only when the bundle is enciphered; a plain one loads with
// an empty key.
bool bundleJson(std::vector<std::uint8_t> bytes, const std::string& name, const std::string& xxteaKey,
                nlohmann::json& out, std::string& error) {
    // Taken before the bytes are moved into a loader, because the answer is needed again for the
    // result's "kind" and "enciphered".
    bool enciphered = host::ScriptBundle::IsEnciphered(bytes);
    std::unique_ptr<AssetBundle> bundle;
    if (enciphered) {
        if (xxteaKey.empty())
            return fail(error, "the script bundle is enciphered and the setting xxtea_key is empty");
        host::ScriptBundle::Opened opened =
            host::ScriptBundle::Open(std::move(bytes), host::Xxtea::FitKey(xxteaKey));
        if (!opened.bundle) return fail(error, "cannot open the script bundle: " + opened.error);
        bundle = std::move(opened.bundle);
    } else {
        AssetBundleLoad load = AssetBundle::loadFromMemory(std::move(bytes), name);
        if (!load) return fail(error, "not a readable asset bundle: " + load.error);
        bundle = std::move(load.bundle);
    }
    nlohmann::json assets = nlohmann::json::array();
    for (const std::string& assetName : bundle->allAssetNames()) {
        Asset* asset = bundle->loadAsset(assetName);
        if (!asset) return fail(error, "the asset '" + assetName + "' is damaged");
        nlohmann::json entry = {{"name", assetName},
                                {"type", std::string(assetTypeName(asset->assetType()))},
                                {"size", asset->bytes().size()}};
        // Map data comes out in the JSON form fernpack builds it from.
        if (asset->assetType() == AssetType::MapData) {
            std::unique_ptr<host::MapData> map = host::MapDataCodec::FromBytes(asset->bytes(), error);
            if (!map) return fail(error, "the map data '" + assetName + "' is damaged: " + error);
            // The trip through text makes the value a plain nlohmann::json, which sorts object
            // keys by name, so the order ToJson wrote them in is not kept.
            entry["map"] = nlohmann::json::parse(host::MapDataCodec::ToJson(*map).dump());
        }
        if (asset->assetType() == AssetType::GestureTemplate) {
            std::string reason;
            auto gesture = host::GestureTemplateCodec::Decode(asset->bytes(), assetName, reason);
            if (!gesture) return fail(error, "the gesture template '" + assetName + "' is damaged: " + reason);
            entry["gesture"] = nlohmann::json::parse(host::GestureTemplateCodec::ToJson(*gesture));
        }
        assets.push_back(std::move(entry));
    }
    // The asset pointers come from the bundle, so it is unloaded only after the last of them has
    // been read into `assets`.
    bundle->unload(true);
    out = {{"kind", enciphered ? "scriptBundle" : "bundle"}, {"enciphered", enciphered}, {"assets", assets}};
    return true;
}

bool languageJson(const std::vector<std::uint8_t>& bytes, const std::string& name, nlohmann::json& out,
                  std::string& error) {
    // Both language files start with the same version, so the name decides: the exact language
    // list name selects the list reader, and any other name is read as one language's texts.
    bool desc = name == host::CxLanguage::CxLanguageConfig::s_byteDescTmpFile;
    try {
        std::string text;
        if (desc) {
            CxLanguageDatas::GameUseLanguageDesc file;
            file.FromBytes(bytes);
            text = file.ToJson();
        } else {
            CxLanguageDatas::GameUseLanguageData file;
            file.FromBytes(bytes);
            text = file.ToJson();
        }
        nlohmann::json body = nlohmann::json::parse(text);
        out = {{"kind", desc ? "languageDesc" : "languageData"}, {"content", body}};
    } catch (const std::exception& e) {
        return fail(error, std::string("not a readable language file: ") + e.what());
    }
    return true;
}

}  // namespace

bool inspectFile(const std::filesystem::path& file, const std::string& xxteaKey, nlohmann::json& out,
                 std::string& error) {
    std::optional<std::vector<std::uint8_t>> bytes = readFile(file, &error);
    if (!bytes) return false;
    const std::string name = file.filename().string();
    // The bundle tests come before the version tests, and the size test keeps memcmp inside a
    // short file. A file under four bytes that is not enciphered falls through to the final error.
    // Moving the bytes away is fine here because this branch returns.
    if (host::ScriptBundle::IsEnciphered(*bytes) ||
        (bytes->size() >= 4 && std::memcmp(bytes->data(), bundle_format::kMagic, 4) == 0))
        return bundleJson(std::move(*bytes), name, xxteaKey, out, error);
    if (bytes->size() >= 4 && leadingInt(*bytes) == FilesConfig::VERSION) {
        std::unique_ptr<FilesConfig> manifest = FilesConfig::FromBytes(*bytes, false, &error);
        if (!manifest) return fail(error, "not a readable files manifest: " + error);
        // The manifest is read a second time with the flag set to true, and the outcome only fills
        // "trailerValid". A manifest that fails this stricter read is therefore still shown, with
        // the field set to false.
        std::unique_ptr<FilesConfig> checked = FilesConfig::FromBytes(*bytes, true);
        out = {{"kind", "manifest"}, {"trailerValid", checked != nullptr}, {"manifest", manifest->toJson()}};
        return true;
    }
    if (bytes->size() >= 4 && leadingInt(*bytes) == CxLanguageDatas::F_VERSION)
        return languageJson(*bytes, name, out, error);
    return fail(error, file.string() + " is neither a files manifest, an asset bundle nor a language file");
}

}  // namespace fern::tools
