#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/update/FilesConfig.h"

namespace fern {
class AssetBundle;
class FileWrite;
class Sprite;
class Template;
}  // namespace fern

namespace fern::host {
class LuaHandleNode;
}

namespace fern::host::Game {

class ABNode;
struct DownloadOutcome;

// Holds the current files manifest for the whole run, tells scripts where each resource is, opens asset
// bundles for them and downloads, one file at a time in the background, the optional files the start-up
// update left on the server. Lives on the game manager's object.
//
// Scripts name a resource by its "model" name: the file name without ".ab", in any letter case.
//
// Every file this component writes replaces its target atomically, and a downloaded file is stored only
// after its size and MD5 match the manifest, so an interrupted run leaves either the old or the new copy.
// A node whose name could leave the writable folder is never read or written: it counts as missing.
class ResourceManager : public Component {
public:
    FERN_OBJECT(ResourceManager, Component)

    using FilesConfig = Update_1_2::FilesConfig;
    using FileNode = FilesConfig::FileNode;
    using NodePtr = FilesConfig::NodePtr;

    // Development builds of the game log the hashes they compare, keep a readable copy of the manifest
    // beside it and pause before each background download. Off in the player.
    static inline bool s_DebugBuild = false;

    bool UseEditResouce = false;
    bool ResourceFull = true;
    std::shared_ptr<FilesConfig> m_filesConfig;
    std::unique_ptr<LuaHandleNode> m_dlComplate;
    std::vector<NodePtr> m_dlWaitList;
    std::int64_t m_dlTotalSize = 1;
    std::int64_t m_dlSize = 0;
    std::int32_t m_dlState = 200;
    std::int32_t m_dlDelayTime = 300;
    NodePtr m_dlCurNode;
    std::int64_t m_dlCurSize = 0;

    ResourceManager();
    ~ResourceManager() override;

    void awake() override;
    void onDisable() override;

    std::int32_t ResourceVersion() const;

    // Manifest operations of the update flow.
    void Initialize(const std::function<void(bool)>& initOK);
    void SetFilesConfig(std::shared_ptr<FilesConfig> config);
    FilesConfig* GetFilsConfig() const { return m_filesConfig.get(); }
    void SaveFilesConfig();
    void ChangeFilePosition(std::string_view fileName, std::int32_t position);
    std::vector<NodePtr> GetRequireFilesPosNet() const;

    // Script-visible operations.
    void CleanGameData();
    bool IsModelPositionLocal(std::string_view modelName) const;
    std::int32_t GetModelResSize(std::string_view modelName) const;
    // `handle(name, code, finished)` hears the run: (name, 0, false) a file starts, (name, 1, false) it is
    // stored, (name .. ".ab", -1, false) it failed and waits again, ("", 0, true) everything is local.
    void StartDLNetResource(lua::LuaFunctionRef handle, std::int32_t delayTime);
    std::string GetDlCurModelName() const;
    std::int64_t GetDlCurSize() const;
    std::int32_t GetDLState() const;
    void PreDLResource(std::string_view modelName);
    Template* LoadInSidePrefab(std::string_view path) const;
    Sprite* LoadInSideSprite(std::string_view path) const;
    std::unique_ptr<ABNode> LoadModelAB_async(std::string_view modelName);
    // `done` gets the node, or null when the bundle cannot be had. It runs before this returns when the
    // bundle opens at once, as it does for local files.
    void LoadModelAB(std::string_view modelName, std::function<void(std::unique_ptr<ABNode>)> done);

    // The manifest name of a model: lower-cased, ".ab" appended when missing.
    static std::string ModelFileName(std::string_view modelName);
    // The file name without its ".ab".
    static std::string ModelName(std::string_view fileName);
    // Where a node's bundle is read from: the in-app folder for position 0, the writable folder otherwise.
    // Empty (logged) for a name that would leave the folder.
    static std::string BundlePath(const FileNode& node);
    static std::string WritableManifestPath();
    // Waits for the manifest writes on their way and writes a save still waiting, so that the file holds the
    // last state (before it is read back, and before a later save that must be the one that stays).
    void settleManifestWrite();

private:
    // The running application's version, stamped on the manifest it saves.
    static std::string currentAppVersion();
    NodePtr modelNode(std::string_view modelName) const;
    void recomputeResourceFull();
    // Background saves of the manifest (ResourceManagerSaves.cpp). `Soon` starts one when the last write is
    // done and a short spacing has passed, carrying every move made until then; `Now` starts one as soon as
    // the last write is done and waits for it.
    void saveFilesConfigSoon();
    Routine saveFilesConfigNow();
    Routine spacedSave();
    void startManifestWrite();
    bool writeOnItsWay() const;
    bool manifestSaving() const;
    // Writes a save that waits for its turn at once (before the routines that would start it are gone).
    void flushWaitingSave();
    void callListener(const std::string& name, std::int32_t code, bool finished);
    void dropListener();
    // Deletes a writable copy that fails to open and marks its node for download again.
    void clearWritableCopy(FileNode& node, const std::string& path);
    Routine bundleRoutine(NodePtr node, std::function<void(std::unique_ptr<AssetBundle>)> report);
    Routine downloadRoutine();
    // With `moreReady` (the next file is here already) the manifest save is left to the next record.
    Routine recordDownload(NodePtr node, bool moreReady);
    void failDownload(const NodePtr& node, const DownloadOutcome& outcome);

    std::shared_ptr<FileWrite> m_manifestWrite;  // the last one started
    std::chrono::steady_clock::time_point m_lastWriteStart;
    bool m_saveWaiting = false;    // moves not yet handed to the writer
    bool m_saveScheduled = false;  // spacedSave is running
};

}  // namespace fern::host::Game
