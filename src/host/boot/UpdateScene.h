#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "host/update/FilesConfig.h"

namespace fern::host::Game {

class GameLoadPanel;
class ResourceManager;
class UpdateTipPanel;

// The start-up update, run by the scene "Update": takes the packed manifest or the writable one, unpacks
// the script bundle on first start, asks the game server whether the application or the resources are out
// of date, merges a newer manifest from the resource server, downloads every required file still missing
// and hands over to the game manager. Nothing here blocks a start: a silent or confused game server only
// means the flow goes on with what it has. Only an application that is too old, or required files that
// cannot be had, stop it with a question to the player.
class UpdateScene : public Component {
public:
    FERN_OBJECT(UpdateScene, Component)

    using FilesConfig = Update_1_2::FilesConfig;
    using NodePtr = FilesConfig::NodePtr;

    enum class E_update : std::int32_t {
        success = 0,
        get_version_failed = 1,
        down_failed = 2,
        write_failed = 3
    };

    static constexpr double kVersionTimeout = 3.0;
    static constexpr double kFilesConfigTimeout = 5.0;
    static constexpr double kLanguageReloadTimeout = 5.0;

    Ref<GameLoadPanel> m_updatePanel;
    Ref<UpdateTipPanel> m_updateTipPanel;
    std::shared_ptr<FilesConfig> m_fileconfig_inapp;
    bool needReloadLanguage = false;
    std::string str_decompress;
    Ref<ResourceManager> m_resourceManager;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // The flow's steps, in the order it takes them.
    void _loadFileConfig_InApp_start();
    Routine _IELoadResourceInfo_inapp(std::string path);
    void _loadFileConfig_InApp_finish(const std::optional<std::vector<std::uint8_t>>& bytes);
    void _loadFilesConfig_OutApp();
    void _decompressResource_start();
    Routine _IEDecompressResources();
    void _loadFileConfig_net_start();
    Routine _IERequestVersionConfig();
    void _requestFilesConfig(const std::string& configUrl);
    // `func` gets the announced manifest, or null and the reason.
    Routine _IEGetFilesConfig(std::string url,
                              std::function<void(std::shared_ptr<FilesConfig>, const std::string&)> func);
    void _check_resUpdate_start();
    Routine _IEUpdateResource(std::string assetUrl, std::vector<NodePtr> list,
                              std::function<void(E_update)> finished);
    // Records a required file the download stored: its position, and whether the language must reload.
    Routine recordRequired(NodePtr node, std::string languageFile, bool moreReady);
    void _resourceReady();
    // Texts are language keys; an empty cancel callback asks with the single OK button.
    void _showTip(const std::string& title, const std::string& note, const std::string& ok,
                  std::function<void()> okCall, const std::string& cancel = {},
                  std::function<void()> cancelCall = {});

    // Merges an announced manifest into the current one; true when anything changed.
    static bool MergeFilesConfig(FilesConfig& current, const FilesConfig& announced);

private:
    static std::string text(const std::string& key);
    void showTipTexts(const std::string& title, const std::string& note, const std::string& ok,
                      std::function<void()> okCall, const std::string& cancel,
                      std::function<void()> cancelCall);
    void onFilesConfig(std::shared_ptr<FilesConfig> announced, const std::string& error);
    void onUpdateFinished(E_update result);
    Routine _waitLanguageReload(std::shared_ptr<bool> called, std::function<void()> ready);
    FilesConfig* current() const;
    static void quit();

    bool m_wrongScene = false;
    // An unpack whose saved manifest is still not accepted must not loop: the flow then goes on with the
    // manifest it holds.
    bool m_decompressed = false;
};

}  // namespace fern::host::Game
