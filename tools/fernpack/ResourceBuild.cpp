/*
 * Builds a resource set in two phases: first everything is gathered in memory, then it is written
 * out. The gathering steps feed named byte blobs into resources_ and side files into extra_. The
 * manifest is derived from resources_ alone, so it has to come after them, and the nginx text and
 * the signing key are prepared before the first write. A step that fails returns false with its
 * reason in error_, and run stops there. writeAll then puts the blobs, the manifest, the optional
 * signature and the version answer on disk.
 */
#include "ResourceBuild.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "LanguagePack.h"
#include "ManifestSigning.h"
#include "NginxConfig.h"
#include "ToolOptions.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/io/Files.h"
#include "host/core/ScriptBundle.h"
#include "host/core/Xxtea.h"
#include "host/input/GestureTemplateCodec.h"
#include "host/map/MapDataCodec.h"
#include "host/update/FilesConfig.h"
#include "host/update/ManifestSignature.h"
#include "host/update/UGFileUtil.h"
#include "host/update/UpdateConfig.h"

namespace fern::tools {

namespace {

namespace fs = std::filesystem;
using host::UGFileUtil;
using host::Update_1_2::FilesConfig;
using host::Update_1_2::UpdateConfig;

// File name endings that decide an asset's type in bundles(). They are cut off the asset name, so
// "hero.png" and "hero.template.json" both become "hero", with different types.
constexpr std::string_view kTemplateSuffix = ".template.json";
constexpr std::string_view kTextureSuffix = ".png";
constexpr std::string_view kGestureSuffix = ".gesture.json";
constexpr std::string_view kMapDataSuffix = ".map.json";

std::string lower(std::string text) {
    // std::tolower is only defined for values of unsigned char, so a negative char has to be cast
    // first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every regular file below `root`, as (path relative to root with "/", absolute path), sorted by the relative
// path so that bundles and manifests come out the same on every machine.
bool listFiles(const fs::path& root, std::vector<std::pair<std::string, fs::path>>& files,
               std::string& error) {
    std::error_code ec;
    // With the default options, links to folders are not descended into, but a link to a regular
    // file passes the is_regular_file test below and is listed.
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) return fail(error, "cannot list " + root.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) return fail(error, "cannot list " + root.string() + ": " + ec.message());
        if (!it->is_regular_file(ec)) continue;
        files.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    // A failed increment turns the iterator into the end iterator, which ends the loop, so its
    // error has to be checked once more here.
    if (ec) return fail(error, "cannot list " + root.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    return true;
}

// One finished resource waiting in memory; its name is the key in Builder::resources_.
struct Made {
    std::vector<std::uint8_t> bytes;
    std::string what;  // for the report line
};

// Holds the state of a single build. It keeps references to the caller's options, result and error
// text, so it must not outlive them, and run() is meant to be called once because the containers
// only grow.
class Builder {
public:
    Builder(const BuildOptions& options, BuildResult& result, std::string& error)
        : options_(options), result_(result), error_(error) {}

    bool run() {
        std::error_code ec;
        if (!fs::is_directory(options_.source, ec))
            return fail(error_, "the source " + options_.source.string() + " is not a folder");
        // A missing output folder is accepted, since writeOne creates the folders it needs.
        if (fs::exists(options_.out, ec) && !fs::is_directory(options_.out, ec))
            return fail(error_, "the output " + options_.out.string() + " exists and is not a folder");
        if (!checkOutOutsideSource()) return false;
        if (!checkSourceEntries()) return false;
        // The manifest needs both the full resources_ map and the luaAB_ flag, so these steps come
        // before it. dataConfig() adds nothing to resources_, which means a source holding only
        // configuration files still fails the check below.
        if (!scripts() || !bundles() || !language() || !plainFiles() || !dataConfig()) return false;
        if (resources_.empty())
            return fail(error_, options_.source.string() + " holds no resource (see fernpack build --help)");
        if (!manifest()) return false;
        if (!nginxSite()) return false;
        if (!options_.signingKey.empty()) {
            // Read before anything is written, so a wrong key writes nothing.
            signer_ = SigningKey::load(options_.signingKey, error_);
            if (!signer_) return false;
        }
        return writeAll();
    }

private:
    // Compares the resolved paths component by component: when the whole source path is a prefix
    // of the output path, the output is the source or lies below it. For the source /a/src, the
    // output /a/src/out is refused but /a/src2 is accepted, which a plain text prefix test would
    // get wrong. Output inside the source could be picked up as input by a later build.
    bool checkOutOutsideSource() {
        std::error_code ec;
        fs::path source = fs::weakly_canonical(options_.source, ec);
        fs::path out = fs::weakly_canonical(options_.out, ec);
        auto [s, o] = std::mismatch(source.begin(), source.end(), out.begin(), out.end());
        if (s == source.end()) return fail(error_, "the output folder must not lie inside the source folder");
        return true;
    }

    // An unknown entry is only reported, not refused, so a misspelt folder name shows up as an
    // "ignored" line in the result rather than as an error.
    bool checkSourceEntries() {
        static const std::set<std::string> kKnown = {
            UGFileUtil::LuaFolderName, "bundles", "language.json", "files", "local_dataconfig.xml", "config"};
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(options_.source, ec)) {
            std::string name = entry.path().filename().string();
            if (!kKnown.count(name)) result_.lines.push_back("ignored " + entry.path().string());
        }
        if (ec) return fail(error_, "cannot list " + options_.source.string() + ": " + ec.message());
        return true;
    }

    // The single way into resources_, which makes its checks hold for bundles, language files and
    // plain files alike. The name becomes a path below the output folders, so it has to pass
    // SafeFileName, and the manifest's own name is reserved because writeAll puts the manifest in
    // the same in-app folder.
    bool addResource(const std::string& name, std::vector<std::uint8_t> bytes, std::string what) {
        if (!FilesConfig::SafeFileName(name))
            return fail(error_,
                        "'" + name + "' cannot be a resource name (it would leave the resource folder)");
        if (name == UpdateConfig::s_filesConfig_bytes)
            return fail(error_, "'" + name + "' is the manifest's own name and cannot be a resource");
        // emplace does not replace an existing entry, so a name made twice stops the build instead
        // of one source silently winning. A file in files/ with the script bundle's name, for
        // example, collides here.
        if (!resources_.emplace(name, Made{std::move(bytes), std::move(what)}).second)
            return fail(error_, "two sources make the resource '" + name + "'");
        return true;
    }

    // Packs the .lua files into one bundle and enciphers the finished bundle as a whole, not
    // script by script. A missing default folder means a build without scripts, whereas a missing
    // folder named in the options is an error. A folder that exists but holds no .lua file is an
    // error in both cases.
    bool scripts() {
        fs::path folder =
            options_.scripts.empty() ? options_.source / UGFileUtil::LuaFolderName : options_.scripts;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            if (options_.scripts.empty()) return true;
            return fail(error_, "the script folder " + folder.string() + " does not exist");
        }
        std::vector<std::pair<std::string, fs::path>> files;
        if (!listFiles(folder, files, error_)) return false;
        AssetBundleWriter writer;
        const std::string prefix = "Assets/" + UGFileUtil::LuaFolderName + "/";
        for (const auto& [relative, path] : files) {
            if (!relative.ends_with(".lua")) continue;
            std::optional<std::vector<std::uint8_t>> bytes = readFile(path, &error_);
            if (!bytes) return false;
            // The relative path stays part of the asset name: ui/main.lua becomes
            // Assets/GameScripts/ui/main.lua.bytes.
            if (!writer.add(prefix + relative + ".bytes", AssetType::Bytes, *bytes, true))
                return fail(error_, "script " + path.string() + ": " + writer.error());
        }
        if (writer.assetCount() == 0) return fail(error_, folder.string() + " holds no .lua script");
        std::vector<std::uint8_t> bundle = writer.toBytes();
        std::string what = std::to_string(writer.assetCount()) + " scripts";
        // An empty key stops the build, so asking for enciphered scripts can never yield a plain
        // bundle unnoticed.
        if (options_.encipherScripts) {
            if (options_.xxteaKey.empty())
                return fail(error_, "the setting xxtea_key is empty: the script bundle cannot be enciphered");
            bundle = host::ScriptBundle::Encipher(bundle, host::Xxtea::FitKey(options_.xxteaKey));
            what += ", enciphered";
        }
        // manifest() hands this flag to the FilesConfig constructor, so it has to be set before
        // that runs.
        luaAB_ = true;
        return addResource(UGFileUtil::LuaABFileName, std::move(bundle), what);
    }

    // Makes one bundle per direct subfolder of bundles/, while files lying loose in bundles/
    // itself are passed over. Files in deeper folders belong to the same bundle and keep their
    // path in the asset name, so icons/a.png is the texture "icons/a". Gesture and map files are
    // converted from JSON to their binary form here, so a malformed one fails the build.
    bool bundles() {
        fs::path root = options_.source / "bundles";
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return true;
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(root, ec))
            if (entry.is_directory()) folders.push_back(entry.path());
        if (ec) return fail(error_, "cannot list " + root.string() + ": " + ec.message());
        // Directory iteration has no defined order; sorting makes the first reported error the
        // same from run to run.
        std::sort(folders.begin(), folders.end());
        for (const fs::path& folder : folders) {
            std::vector<std::pair<std::string, fs::path>> files;
            if (!listFiles(folder, files, error_)) return false;
            AssetBundleWriter writer;
            for (const auto& [relative, path] : files) {
                std::optional<std::vector<std::uint8_t>> bytes = readFile(path, &error_);
                if (!bytes) return false;
                std::string name = relative;
                AssetType type = AssetType::Bytes;
                if (name.ends_with(kTemplateSuffix)) {
                    name.resize(name.size() - kTemplateSuffix.size());
                    type = AssetType::Template;
                } else if (name.ends_with(kTextureSuffix)) {
                    name.resize(name.size() - kTextureSuffix.size());
                    type = AssetType::Texture;
                } else if (name.ends_with(kGestureSuffix)) {
                    name.resize(name.size() - kGestureSuffix.size());
                    type = AssetType::GestureTemplate;
                    std::string reason;
                    // The suffix is already cut off at this point, so the codec receives the final
                    // asset name.
                    auto gesture = host::GestureTemplateCodec::FromJson(
                        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name, reason);
                    if (!gesture) return fail(error_, "gesture template " + path.string() + ": " + reason);
                    *bytes = host::GestureTemplateCodec::Encode(*gesture);
                } else if (name.ends_with(kMapDataSuffix)) {
                    name.resize(name.size() - kMapDataSuffix.size());
                    type = AssetType::MapData;
                    if (!mapDataBytes(path, *bytes)) return false;
                }
                // PNG data is compressed already; everything else is mostly text.
                if (!writer.add(name, type, *bytes, type != AssetType::Texture))
                    return fail(error_, "bundle " + folder.string() + ": " + writer.error());
            }
            // Lower-casing can make two folders meet: "UI" and "ui" on a case-sensitive file
            // system both give the same bundle name, and addResource then refuses the second.
            std::string name = lower(folder.filename().string()) + UGFileUtil::AssetBundleExt;
            std::string what = std::to_string(writer.assetCount()) + " assets";
            if (!addResource(name, writer.toBytes(), what)) return false;
        }
        return true;
    }

    // A map's readable JSON form turned into the map data payload the host reads.
    bool mapDataBytes(const fs::path& path, std::vector<std::uint8_t>& bytes) {
        // The last argument turns exceptions off, so a syntax error comes back as a discarded
        // value, which the next line tests.
        nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (json.is_discarded()) return fail(error_, path.string() + ": not JSON");
        std::string error;
        std::unique_ptr<host::MapData> data = host::MapDataCodec::FromJson(json, error);
        if (!data) return fail(error_, path.string() + ": " + error);
        bytes = host::MapDataCodec::ToBytes(*data);
        return true;
    }

    // The default table is optional and skipped when absent. A table named in the options goes to
    // cutLanguage without that test, so a wrong path is not silently taken for "no table".
    bool language() {
        fs::path table = options_.language.empty() ? options_.source / "language.json" : options_.language;
        std::error_code ec;
        if (options_.language.empty() && !fs::exists(table, ec)) return true;
        std::vector<LanguageFile> files;
        if (!cutLanguage(table, files, error_)) return false;
        for (LanguageFile& file : files)
            if (!addResource(file.name, std::move(file.bytes), "language file")) return false;
        return true;
    }

    // Publishes files unchanged under their path below files/, so files/video/intro.bin becomes
    // the resource "video/intro.bin". The folder part matters later, because net-only prefixes are
    // matched against it.
    bool plainFiles() {
        fs::path root = options_.source / "files";
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return true;
        std::vector<std::pair<std::string, fs::path>> files;
        if (!listFiles(root, files, error_)) return false;
        for (const auto& [relative, path] : files) {
            std::optional<std::vector<std::uint8_t>> bytes = readFile(path, &error_);
            if (!bytes) return false;
            if (!addResource(relative, std::move(*bytes), "file")) return false;
        }
        return true;
    }

    // These files go to extra_ instead of resources_: they get no manifest node and no hash in
    // their name, and do not count towards the set's size.
    bool dataConfig() {
        std::error_code ec;
        fs::path packed = options_.source / "local_dataconfig.xml";
        if (fs::exists(packed, ec)) {
            std::optional<std::vector<std::uint8_t>> bytes = readFile(packed, &error_);
            if (!bytes) return false;
            extra_.emplace_back(fs::path("StreamingAssets") / "local_dataconfig.xml", std::move(*bytes));
        }
        fs::path answers = options_.source / "config";
        if (!fs::is_directory(answers, ec)) return true;
        std::vector<std::pair<std::string, fs::path>> files;
        if (!listFiles(answers, files, error_)) return false;
        for (const auto& [relative, path] : files) {
            // The relative path contains a "/" exactly when the file lies in a subfolder, so this
            // keeps config/ flat as well as limited to .xml.
            if (relative.find('/') != std::string::npos || !relative.ends_with(".xml"))
                return fail(error_, path.string() + ": config/ holds only <name>.xml answers");
            std::optional<std::vector<std::uint8_t>> bytes = readFile(path, &error_);
            if (!bytes) return false;
            extra_.emplace_back(fs::path("server") / "config" / relative, std::move(*bytes));
        }
        return true;
    }

    // A pattern matches as an exact name, or as a folder prefix when it ends in "/". "video/"
    // covers "video/intro.bin", while "video" covers only a resource of exactly that name.
    // manifest() repeats this rule in its check for unused patterns, so the two have to change
    // together.
    bool netOnly(const std::string& name) const {
        for (const std::string& pattern : options_.netOnly)
            if (pattern == name || (pattern.ends_with("/") && name.starts_with(pattern))) return true;
        return false;
    }

    bool manifest() {
        // A pattern that matches nothing is an error, since a mistyped one would otherwise leave
        // the resource packed into the application without notice.
        for (const std::string& pattern : options_.netOnly) {
            bool any = std::any_of(resources_.begin(), resources_.end(), [&](const auto& entry) {
                return pattern == entry.first || (pattern.ends_with("/") && entry.first.starts_with(pattern));
            });
            if (!any) return fail(error_, "--net-only " + pattern + " names no resource");
        }
        // Runs before the loop, ahead of the ResetResProperty calls made there for the nodes.
        UpdateConfig::InitExtendRes();
        manifest_ = std::make_unique<FilesConfig>(options_.platform, luaAB_);
        manifest_->timeString = options_.timeString;
        manifest_->appversion = options_.appVersion;
        manifest_->version = options_.version;
        // The map yields names in sorted order, so nodes are added in the same order whatever step
        // made them. The total size is summed along the way: resources of 100 and 250 bytes give
        // 350.
        for (const auto& [name, made] : resources_) {
            auto node = std::make_shared<FilesConfig::FileNode>();
            node->fileName = name;
            node->hash = UGFileUtil::MD5EncryptBytes(made.bytes, false);
            node->size = static_cast<std::int64_t>(made.bytes.size());
            node->position =
                netOnly(name) ? UpdateConfig::ResPosition::PosNet : UpdateConfig::ResPosition::PosInApp;
            UpdateConfig::ResetResProperty(*node);
            manifest_->size += node->size;
            if (!manifest_->addFile(node))
                return fail(error_, "the manifest refuses the name '" + name + "'");
        }
        // The set's hash is computed from the nodes' hashes, so it can only be taken once all
        // nodes are in. It later names the manifest on the server and is announced in update.json.
        manifest_->hash = manifest_->configHash();
        result_.hash = manifest_->hash;
        result_.size = manifest_->size;
        return true;
    }

    // The production server's configuration, made before anything is written so a bad value writes nothing.
    bool nginxSite() {
        std::error_code ec;
        // The path has to be absolute because nginx does not run in this tool's working directory.
        // From /work, the output "a/../dist" becomes /work/dist/server.
        fs::path served = fs::absolute(options_.out / "server", ec).lexically_normal();
        if (ec) return fail(error_, "cannot resolve " + options_.out.string() + ": " + ec.message());
        auto text = nginxConfig({options_.nginxListen, served, options_.resPath}, &error_);
        if (!text) return false;
        nginx_ = std::move(*text);
        return true;
    }

    // Takes a path relative to the output folder. Resource names may contain "/", so the parent
    // folder is created before the file.
    bool writeOne(const fs::path& relative, std::span<const std::uint8_t> bytes) {
        fs::path path = options_.out / relative;
        if (!ensureDirectory(path.parent_path(), &error_)) return false;
        return writeFileAtomic(path, bytes, &error_);
    }

    // Encodes the manifest before the first write, so an encoding error leaves the output
    // untouched. Files go out before the answer that points to them: assets, then the manifest and
    // its signature, and only then update.json. If a write fails before that point, an existing
    // update.json still announces the previous set.
    bool writeAll() {
        std::vector<std::uint8_t> manifestBytes;
        try {
            manifestBytes = manifest_->toBytes();
        } catch (const std::exception& e) {
            return fail(error_, std::string("cannot encode the manifest: ") + e.what());
        }
        const fs::path inApp = "StreamingAssets";
        const fs::path server = "server";
        for (const auto& [name, made] : resources_) {
            // manifest() added a node for each entry of resources_, or the build stopped, so the
            // lookup finds one for these names.
            const FilesConfig::FileNode* node = manifest_->getFileNode(name);
            bool packed = node->position == UpdateConfig::ResPosition::PosInApp;
            if (packed && !writeOne(inApp / name, made.bytes)) return false;
            // The server gets a copy of packed resources too, not just of the net-only ones. The
            // hash in the file name lets changed content land beside the earlier file instead of
            // replacing it.
            if (!writeOne(server / "assets" / node->HashFileName(), made.bytes)) return false;
            result_.lines.push_back(name + "  " + node->hash + "  " + std::to_string(node->size) +
                                    " bytes  " + made.what + "  requireType " +
                                    std::to_string(node->requireType) + "  property " +
                                    std::to_string(node->property) + (packed ? "" : "  (server only)"));
        }
        // The in-app copy, the server copy and the signature all use the same manifestBytes. A
        // signature covers exact bytes, so encoding the manifest again for one of them could break
        // the match.
        if (!writeOne(inApp / UpdateConfig::s_filesConfig_bytes, manifestBytes)) return false;
        if (!writeOne(server / "configs" / manifest_->HashBytesName(), manifestBytes)) return false;
        if (signer_) {
            const std::vector<std::uint8_t> signature = signer_->sign(manifestBytes);
            // The length is checked before the signature is written, so a failed signing leaves no
            // signature file from this run.
            if (signature.size() != host::Update_1_2::kManifestSignatureSize)
                return fail(error_, "cannot sign the manifest with " + options_.signingKey.string());
            const fs::path name =
                manifest_->HashBytesName() + std::string(host::Update_1_2::kManifestSignatureSuffix);
            if (!writeOne(server / "configs" / name, signature)) return false;
            result_.lines.push_back("signed the manifest: configs/" + name.string() +
                                    " (manifest_public_key=" + signer_->publicHex() + ")");
        }
        // The version field carries up to two values joined by "_": the lowest allowed application
        // version and, if set, the store address. Without a store address, "1.4.0" stands alone.
        // The time field holds the resource version as text, so version 7 is sent as "7".
        std::string version = options_.minAppVersion.empty() ? options_.appVersion : options_.minAppVersion;
        if (!options_.storeUrl.empty()) version += "_" + options_.storeUrl;
        nlohmann::json answer = {
            {"time", std::to_string(options_.version)}, {"version", version}, {"hash", manifest_->hash}};
        std::string answerText = answer.dump();
        if (!writeOne(server / "update.json",
                      std::span(reinterpret_cast<const std::uint8_t*>(answerText.data()), answerText.size())))
            return false;
        for (const auto& [relative, bytes] : extra_)
            if (!writeOne(relative, bytes)) return false;
        if (!writeOne(fs::path("nginx") / "nginx.conf",
                      std::span(reinterpret_cast<const std::uint8_t*>(nginx_.data()), nginx_.size())))
            return false;
        result_.lines.push_back(
            "manifest " + manifest_->hash + "  version " + std::to_string(options_.version) + "  " +
            std::to_string(manifest_->list.size()) + " files  " + std::to_string(manifest_->size) + " bytes");
        return true;
    }

    // These refer to the caller's objects; result_ and error_ are filled in as the build proceeds.
    const BuildOptions& options_;
    BuildResult& result_;
    std::string& error_;
    // Keyed by resource name; the ordering of std::map fixes the order of the manifest and of the
    // report lines.
    std::map<std::string, Made> resources_;
    // Paths relative to the output folder with their contents, written as they are.
    std::vector<std::pair<fs::path, std::vector<std::uint8_t>>> extra_;
    std::unique_ptr<FilesConfig> manifest_;
    std::string nginx_;
    // Stays empty when no signing key is configured, and writeAll then skips the signature.
    std::optional<SigningKey> signer_;
    bool luaAB_ = false;
};

}  // namespace

// Uses a fresh Builder for each call, so nothing carries over between builds except what the
// caller leaves in result, whose lines are appended to.
bool buildResources(const BuildOptions& options, BuildResult& result, std::string& error) {
    return Builder(options, result, error).run();
}

}  // namespace fern::tools
