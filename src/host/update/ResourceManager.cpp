/*
 * Turns the model names scripts use into manifest nodes and opens the asset bundles those nodes
 * point at. The node's position decides the rest: it selects the in-app or the writable folder, or
 * rules out opening while the file is still on the server. Lookups need a manifest, so
 * SetFilesConfig has to come first; without one they find nothing. Nodes are shared, so a position
 * changed here is seen at once by every holder of the node, and the manifest save follows. A
 * writable bundle that LoadModelAB cannot open is sent back to the server position, so later loads
 * treat it as missing.
 */
#include "host/update/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundle.h"
#include "engine/core/AsciiCase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/io/FileWrite.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Sprite.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/core/GameConfig.h"
#include "host/update/ABNode.h"
#include "host/update/UGFileUtil.h"
#include "host/update/UpdateConfig.h"

namespace fern::host::Game {

using Update_1_2::UpdateConfig;

namespace {

constexpr std::string_view kBundleExt = ".ab";

bool endsWith(std::string_view text, std::string_view tail) {
    // The length test comes first because the subtraction is unsigned: a two-letter text against
    // ".ab" would wrap round and make substr throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() {
    dropListener();
    flushWaitingSave();
}

void ResourceManager::awake() {
    UseEditResouce = GameConfig::UseEditResouce();
    std::string error;
    if (!ensureDirectory(UGFileUtil::ResPath_OutApp(), &error)) Log::error("ResourceManager: " + error);
    // Downloads and manifest saves cut short by an earlier run's end, which nothing else would delete.
    if (const std::size_t removed = removeStaleTemporaries(UGFileUtil::ResPath_OutApp()))
        Log::info("ResourceManager: removed " + std::to_string(removed) + " unfinished writes of an earlier run");
}

// Falls back to 1 while no manifest is set.
std::int32_t ResourceManager::ResourceVersion() const {
    return m_filesConfig ? m_filesConfig->version : 1;
}

void ResourceManager::Initialize(const std::function<void(bool)>& initOK) {
    // The answer is given before the call returns; edit mode counts as ready even without a
    // manifest.
    if (initOK) initOK(UseEditResouce || m_filesConfig != nullptr);
}

void ResourceManager::SetFilesConfig(std::shared_ptr<FilesConfig> config) {
    m_filesConfig = std::move(config);
    // The name index is built before anything looks a file up in the new manifest. A null config
    // is accepted and leaves ResourceFull true.
    if (m_filesConfig) m_filesConfig->InitFilesDict();
    recomputeResourceFull();
}

// The caller has stored the file before it moves the node, and the manifest is written after that, so it never
// lists a file as stored before it is.
void ResourceManager::ChangeFilePosition(std::string_view fileName, std::int32_t position) {
    if (!m_filesConfig) return;
    FileNode* node = m_filesConfig->GetFileNodeByName(fileName);
    // An unknown name or an unchanged position ends here, so repeated calls cause no extra
    // manifest save.
    if (!node || node->position == position) return;
    Log::info("ChangeFilePosition:" + std::string(fileName) + " pos:" + std::to_string(position));
    node->position = static_cast<std::uint8_t>(position);
    // Only a save request: several moves in quick succession can share one write.
    saveFilesConfigSoon();
}

// The result keeps the manifest's order and holds the shared nodes themselves, not copies, so
// later position changes show in it.
std::vector<ResourceManager::NodePtr> ResourceManager::GetRequireFilesPosNet() const {
    std::vector<NodePtr> out;
    if (!m_filesConfig) return out;
    for (const NodePtr& node : m_filesConfig->list)
        if (node->requireType == UpdateConfig::RequireType::require &&
            node->position == UpdateConfig::ResPosition::PosNet)
            out.push_back(node);
    return out;
}

void ResourceManager::recomputeResourceFull() {
    ResourceFull = !m_filesConfig || m_filesConfig->ResourceFull();
}

void ResourceManager::CleanGameData() {
    Log::info("CleanGameData");
    Prefs::shared().deleteAll();
    // A manifest save still on its way or waiting would bring the file back after the delete.
    m_saveWaiting = false;
    // Waiting must come before the delete, since a write finishing later would put the manifest
    // back. The waiting flag is cleared earlier so that no postponed save is left to follow.
    FileWrite::waitAll();
    UGFileUtil::DeleteFile(WritableManifestPath());
    if (Engine* engine = Engine::current()) engine->application().quit();
}

std::string ResourceManager::ModelFileName(std::string_view modelName) {
    // Lower-casing comes before the suffix test, so "Hero" and "HERO.AB" both become "hero.ab".
    std::string name = asciiLower(modelName);
    if (!endsWith(name, kBundleExt)) name += kBundleExt;
    return name;
}

std::string ResourceManager::ModelName(std::string_view fileName) {
    // The match is case-sensitive: "hero.ab" gives "hero", while "hero.AB" is returned whole.
    if (endsWith(fileName, kBundleExt)) fileName.remove_suffix(kBundleExt.size());
    return std::string(fileName);
}

ResourceManager::NodePtr ResourceManager::modelNode(std::string_view modelName) const {
    if (!m_filesConfig) return nullptr;
    return m_filesConfig->GetFileNodePtrByName(ModelFileName(modelName));
}

bool ResourceManager::IsModelPositionLocal(std::string_view modelName) const {
    if (UseEditResouce) return true;
    NodePtr node = modelNode(modelName);
    // Both the in-app and the writable position count as local; an unknown name does not.
    return node && node->position != UpdateConfig::ResPosition::PosNet;
}

std::int32_t ResourceManager::GetModelResSize(std::string_view modelName) const {
    if (UseEditResouce) return 0;
    NodePtr node = modelNode(modelName);
    return node ? static_cast<std::int32_t>(node->size) : 0;
}

std::string ResourceManager::GetDlCurModelName() const {
    return m_dlCurNode ? ModelName(m_dlCurNode->fileName) : std::string();
}

std::int64_t ResourceManager::GetDlCurSize() const {
    // Without a current node the stored byte count is ignored, so a figure left from an earlier
    // file is not reported.
    return m_dlCurNode ? m_dlCurSize : 0;
}

// Returns two kinds of value: outside dls_process the raw state code, during it a percentage.
// Multiplying before dividing keeps the integer result useful: 512 of 2048 bytes gives 51200 /
// 2048 = 25, where dividing first would give 0.
std::int32_t ResourceManager::GetDLState() const {
    if (m_dlState != UpdateConfig::dls_process) return m_dlState;
    if (m_dlTotalSize == 0) return 0;
    return static_cast<std::int32_t>(m_dlSize * 100 / m_dlTotalSize);
}

void ResourceManager::PreDLResource(std::string_view modelName) {
    NodePtr node = modelNode(modelName);
    if (!node || node->position != UpdateConfig::ResPosition::PosNet) return;
    auto it = std::find(m_dlWaitList.begin(), m_dlWaitList.end(), node);
    // A node that is not queued is not added, and one already at the front needs no move.
    if (it == m_dlWaitList.end() || it == m_dlWaitList.begin()) return;
    // Erasing invalidates the iterator, so the insert asks for begin() again; the local shared
    // pointer keeps the node alive in between.
    m_dlWaitList.erase(it);
    m_dlWaitList.insert(m_dlWaitList.begin(), node);
}

Template* ResourceManager::LoadInSidePrefab(std::string_view path) const {
    Engine* engine = Engine::current();
    return engine ? engine->resources().loadTemplate(path) : nullptr;
}

Sprite* ResourceManager::LoadInSideSprite(std::string_view path) const {
    Engine* engine = Engine::current();
    return engine ? engine->resources().load<Sprite>(path) : nullptr;
}

std::string ResourceManager::BundlePath(const FileNode& node) {
    if (!FilesConfig::SafeFileName(node.fileName)) {
        Log::error("ResourceManager: refused the file node \"" + node.fileName +
                   "\": its name could leave the resource folder; the file counts as missing");
        return {};
    }
    // Any position other than PosInApp selects the writable folder, PosNet included, so callers
    // rule out PosNet before they ask for a path.
    const std::string base = node.position == UpdateConfig::ResPosition::PosInApp
                                 ? UGFileUtil::ResPath_LoadFromFile_inApp()
                                 : UGFileUtil::ResPath_LoadFromFile_outApp();
    return UGFileUtil::Combine(base, node.fileName);
}

// Opens the bundle during the call and returns it directly. Unlike LoadModelAB, a failure is only
// logged: the file and the node's position stay as they were.
std::unique_ptr<ABNode> ResourceManager::LoadModelAB_async(std::string_view modelName) {
    if (UseEditResouce || !m_filesConfig) return nullptr;
    NodePtr node = modelNode(modelName);
    if (!node || node->position == UpdateConfig::ResPosition::PosNet) return nullptr;
    const std::string path = BundlePath(*node);
    if (path.empty()) return nullptr;
    Log::info("LoadModelAB_async:" + path);
    AssetBundleLoad load = AssetBundle::loadFromFile(path);
    if (!load) {
        Log::error("LoadModelAB_async: " + load.error);
        return nullptr;
    }
    return std::make_unique<ABNode>(std::move(load.bundle));
}

void ResourceManager::LoadModelAB(std::string_view modelName,
                                  std::function<void(std::unique_ptr<ABNode>)> done) {
    NodePtr node = (UseEditResouce || !m_filesConfig) ? nullptr : modelNode(modelName);
    if (!node || node->position == UpdateConfig::ResPosition::PosNet) {
        if (done) done(nullptr);
        return;
    }
    // The callback is moved into the closure and so lives as long as the routine's report
    // function. A failed open reaches it as null.
    startRoutine(bundleRoutine(node, [done = std::move(done)](std::unique_ptr<AssetBundle> bundle) {
        if (!done) return;
        done(bundle ? std::make_unique<ABNode>(std::move(bundle)) : nullptr);
    }));
}

void ResourceManager::clearWritableCopy(FileNode& node, const std::string& path) {
    std::error_code ec;
    // With the error_code overload a failed file query does not throw; it reads as "no such file"
    // and the delete is skipped.
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        Log::info("LoadAB: Delete Invalid AB");
        UGFileUtil::DeleteFile(path);
    }
    Log::info("LoadAB: remove node position");
    // Done even when there was no file to delete, so a node whose writable copy has vanished is
    // also marked for download.
    node.position = UpdateConfig::ResPosition::PosNet;
    SaveFilesConfig();
}

// The node is taken by value so that the coroutine frame shares its ownership, even if the
// manifest is replaced meanwhile.
Routine ResourceManager::bundleRoutine(NodePtr node,
                                       std::function<void(std::unique_ptr<AssetBundle>)> report) {
    const std::string path = BundlePath(*node);
    Log::info("LoadAB:加载AssetBundle:" + path);
    AssetBundleLoad load =
        path.empty() ? AssetBundleLoad{nullptr, "refused name"} : AssetBundle::loadFromFile(path);
    if (!load) {
        Log::error("LoadAB:加载AssetBundle失败:" + path);
        if (!load.error.empty()) Log::error("LoadAB: " + load.error);
        // Only a writable copy is dropped; a failing in-app bundle keeps its position. The node is
        // reset before the report, so the callback already sees it as not local.
        if (node->position == UpdateConfig::ResPosition::PosOutApp) clearWritableCopy(*node, path);
        report(nullptr);
    } else {
        Log::info("LoadAB:加载AssetBundle成功:" + path);
        report(std::move(load.bundle));
    }
    // The result has been reported by now; the routine itself ends a frame later.
    co_await nextFrame();
}

}  // namespace fern::host::Game
