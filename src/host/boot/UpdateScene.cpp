/*
 * Brings the game's resources up to date and then hands over to the game manager, as a chain of
 * steps: packed manifest, saved manifest, first unpacking, version request, announced manifest,
 * downloads. Steps that wait run as routines and call the next step when they finish. They share
 * the manifest held by the resource manager, whose nodes record whether a file is packed, in the
 * writable folder or still on the server. A failed version request goes on with the current
 * manifest, while a failed manifest or file download stops at a retry-or-quit dialog.
 */
#include "host/boot/UpdateScene.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/AsciiCase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "host/boot/GameLoadPanel.h"
#include "host/boot/GameManager.h"
#include "host/boot/LuaManager.h"
#include "host/boot/UpdateTipPanel.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/core/Util.h"
#include "host/i18n/CxLanguageManager.h"
#include "host/update/ManifestSignature.h"
#include "host/update/ResVRespones.h"
#include "host/update/ResourceDownload.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"
#include "host/update/UpdateConfig.h"
#include "host/update/litJson.h"

namespace fern::host::Game {

namespace {

using Update_1_2::UpdateConfig;

// Without a running engine this answers false, so callers take the plain file path.
bool onAndroid() {
    Engine* engine = Engine::current();
    return engine && engine->application().platform() == Platform::Android;
}

}  // namespace

// Falls back to the key itself when there is no language manager, so a dialog still says
// something. An empty key gives an empty text, which lets _showTip pass on an absent cancel
// button.
std::string UpdateScene::text(const std::string& key) {
    if (key.empty()) return {};
    CxLanguage::CxLanguageManager* language = CxLanguage::CxLanguageManager::Instance();
    return language ? language->GetText(key) : key;
}

void UpdateScene::quit() {
    if (Engine* engine = Engine::current()) engine->application().quit();
}

// A borrowed pointer to the manifest in force, null without a resource manager. SetFilesConfig can
// replace that manifest, so the routines ask again instead of keeping the pointer across waits.
UpdateScene::FilesConfig* UpdateScene::current() const {
    return m_resourceManager ? m_resourceManager->GetFilsConfig() : nullptr;
}

// Collects the dialog, the loading panel and the resource manager that the later steps use. In the
// wrong-scene case none of them is set, which is why start() checks m_wrongScene first.
void UpdateScene::awake() {
    if (!GameManager::Valied()) {
        // Opened straight into this scene: the boot has to start from the entry scene.
        m_wrongScene = true;
        if (Engine* engine = Engine::current()) engine->scenes().loadScene("Main");
        return;
    }
    // The dialog is created up front and kept hidden; showTipTexts reuses it for each question.
    m_updateTipPanel = UpdateTipPanel::Show();
    if (m_updateTipPanel) m_updateTipPanel->sceneObject()->setActive(false);
    GameManager* manager = GameManager::Instance();
    m_updatePanel = objectCast<GameLoadPanel>(manager->LoadPanel());
    m_resourceManager = manager->ResManager();
    // Looked up once, because the unpacking loop puts it in front of each file count.
    str_decompress = text("update.decompress");
}

void UpdateScene::start() {
    if (m_wrongScene) return;
    if (m_updatePanel) {
        m_updatePanel->sceneObject()->setActive(true);
        m_updatePanel->SetProcess(0);
        m_updatePanel->SetVersion(0);
    }
    _loadFileConfig_InApp_start();
}

// After a wrong-scene start the dialog was never obtained here, so there is nothing to hide.
void UpdateScene::onDestroy() {
    if (m_updateTipPanel) UpdateTipPanel::Hide();
}

// Takes language keys, not texts; use showTipTexts for a note that is put together at run time.
void UpdateScene::_showTip(const std::string& title, const std::string& note, const std::string& ok,
                           std::function<void()> okCall, const std::string& cancel,
                           std::function<void()> cancelCall) {
    showTipTexts(text(title), text(note), text(ok), std::move(okCall), text(cancel), std::move(cancelCall));
}

// Takes finished texts. Without a dialog neither callback runs, so the chain of steps stops at the
// logged error.
void UpdateScene::showTipTexts(const std::string& title, const std::string& note, const std::string& ok,
                               std::function<void()> okCall, const std::string& cancel,
                               std::function<void()> cancelCall) {
    if (!m_updateTipPanel) {
        Log::error("UpdateScene: no dialog to ask \"" + note + "\"");
        return;
    }
    m_updateTipPanel->ShowTips(title, note, ok, std::move(okCall), cancel, std::move(cancelCall));
}

// The manifest packed into the application.

void UpdateScene::_loadFileConfig_InApp_start() {
    const std::string& name = UpdateConfig::s_filesConfig_bytes;
    // On Android the path goes to a web request, elsewhere to a file read, and the two need
    // different roots. The test must agree with the one in _IELoadResourceInfo_inapp.
    const std::string path = onAndroid()
                                 ? UGFileUtil::Combine(UGFileUtil::ResPath_InApp_WWW(), name)
                                 : UGFileUtil::Combine(UGFileUtil::ResPath_LoadFromFile_inApp(), name);
    Log::info("in app list:" + path);
    startRoutine(_IELoadResourceInfo_inapp(path));
}

// The path is taken by value because the routine outlives the call that started it. A failed read
// leaves the bytes empty, and the finish step handles that.
Routine UpdateScene::_IELoadResourceInfo_inapp(std::string path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    if (onAndroid()) {
        // Inside the package the folder is only reachable through the engine's web request.
        auto request = WebRequest::get(path);
        request->send();
        co_await request.get();
        if (!request->isNetworkError() && !request->isHttpError())
            bytes.emplace(request->bytes().begin(), request->bytes().end());
        else
            Log::error("in app list: " + request->error());
    } else {
        // Waits a frame so that this branch, like the request above, does its work after the
        // caller has returned.
        co_await nextFrame();
        std::string error;
        bytes = readFile(path, &error);
        if (!bytes) Log::error("in app list: " + error);
    }
    _loadFileConfig_InApp_finish(bytes);
}

void UpdateScene::_loadFileConfig_InApp_finish(const std::optional<std::vector<std::uint8_t>>& bytes) {
    std::unique_ptr<FilesConfig> config;
    if (bytes) {
        std::string error;
        // The packed copy is trusted as shipped: its trailer is not checked.
        config = FilesConfig::FromBytes(*bytes, false, &error);
        if (!config) Log::error("files config in app: " + error);
    }
    // Without the packed manifest there is nothing to compare or unpack, so the only choice
    // offered is to quit.
    if (!config) {
        _showTip("update.error", "update.loadinfofailed", "Common.OK", [] { quit(); });
        return;
    }
    config->LogConfig("files config in app:");
    // Kept as a member, since _loadFilesConfig_OutApp needs it again after unpacking and on a
    // retry.
    m_fileconfig_inapp = std::move(config);
    _loadFilesConfig_OutApp();
}

// Which manifest is current.

void UpdateScene::_loadFilesConfig_OutApp() {
    if (!m_resourceManager || !m_fileconfig_inapp) {
        Log::error("UpdateScene: no resource manager; the update cannot run");
        return;
    }
    if (m_updatePanel) m_updatePanel->SetVersion(m_fileconfig_inapp->version);
    std::string error;
    // Manifest saves are spaced out, so an earlier one may still be pending; it is settled before
    // the file is read back.
    m_resourceManager->settleManifestWrite();
    std::shared_ptr<FilesConfig> outApp =
        FilesConfig::LoadFile(ResourceManager::WritableManifestPath(), true, &error);
    if (!outApp) {
        Log::info("files config out app not exist");
        if (!error.empty()) Log::info(error);
    } else {
        outApp->LogConfig("files config out app:");
    }

    // The saved manifest wins only if it belongs to the installed application version and is not
    // older than the packed one. With 120 packed, a saved 120 or 135 is taken and 119 is not;
    // after an application update the packed one wins whatever the numbers.
    if (outApp && Util::CompareAppVersion(outApp->appversion, DeviceManager::AppVersionName()) == 0 &&
        outApp->version >= m_fileconfig_inapp->version) {
        m_resourceManager->SetFilesConfig(outApp);
        if (m_updatePanel) m_updatePanel->SetVersion(outApp->version);
        _loadFileConfig_net_start();
        return;
    }
    if (outApp) {
        Log::info("out app resource version not value appversion = " + outApp->appversion +
                  ";version = " + std::to_string(outApp->version));
        // The lookup by name below needs this dictionary.
        outApp->InitFilesDict();
        // Files that an earlier version already put into the writable folder need not be unpacked again.
        for (const NodePtr& node : m_fileconfig_inapp->list) {
            // Both the hash and the position must match: a file with other content, or one that
            // never reached the writable folder, keeps its packed position and is unpacked.
            const auto* stored = outApp->GetFileNodeByName(node->fileName);
            if (stored && stored->hash == node->hash &&
                stored->position == UpdateConfig::ResPosition::PosOutApp)
                node->position = UpdateConfig::ResPosition::PosOutApp;
        }
    }
    m_resourceManager->SetFilesConfig(m_fileconfig_inapp);
    // Ends a possible loop: unpacking returns to this method, and if the saved manifest is turned
    // down again, a second unpacking would only lead back here.
    if (m_decompressed) {
        Log::error(
            "UpdateScene: the saved files config was not taken after unpacking; going on with the packed "
            "one");
        _loadFileConfig_net_start();
        return;
    }
    _decompressResource_start();
}

// First-start unpacking of the script bundle.

void UpdateScene::_decompressResource_start() {
    if (m_updatePanel) {
        m_updatePanel->SetProcess(0);
        m_updatePanel->SetNote(str_decompress);
    }
    startRoutine(_IEDecompressResources());
}

// Copies the packed files named by DecompressRes into the writable folder, one per frame, then
// saves the manifest and returns to _loadFilesConfig_OutApp. The first file that fails ends the
// routine before the save, so the positions changed up to then are not recorded by it.
Routine UpdateScene::_IEDecompressResources() {
    const std::vector<std::string> names = UpdateConfig::DecompressRes();
    const std::size_t n = names.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Asked for anew in each round, because the routine gives up control between files.
        FilesConfig* config = current();
        FilesConfig::FileNode* node = config ? config->GetFileNodeByName(names[i]) : nullptr;
        // Names the manifest does not know, and files already marked as unpacked, are skipped; a
        // skipped name still counts towards the progress total.
        if (!node || node->position != UpdateConfig::ResPosition::PosInApp) continue;
        const std::string source =
            UGFileUtil::Combine(UGFileUtil::ResPath_LoadFromFile_inApp(), node->fileName);
        const std::string target = UGFileUtil::Combine(UGFileUtil::ResPath_OutApp(), node->fileName);
        Log::info("正在解包文件:>" + source);
        std::optional<std::vector<std::uint8_t>> bytes;
        std::string error;
        if (onAndroid()) {
            auto request =
                WebRequest::get(UGFileUtil::Combine(UGFileUtil::ResPath_InApp_WWW(), node->fileName));
            request->send();
            co_await request.get();
            if (!request->isNetworkError() && !request->isHttpError())
                bytes.emplace(request->bytes().begin(), request->bytes().end());
            else
                error = request->error();
        } else {
            bytes = readFile(source, &error);
        }
        const std::string fileName = node->fileName;
        bool stored = false;
        if (bytes) {
            // The folder must exist before the write; if creating it fails, the write is not tried
            // and the error tells of the folder.
            stored = ensureDirectory(std::filesystem::path(target).parent_path(), &error) &&
                     writeFileAtomic(target, *bytes, &error);
        }
        if (!stored) {
            Log::error("UpdateScene: cannot unpack " + fileName + ": " + error);
            // The file name is added to the translated note, so the finished texts go to
            // showTipTexts directly.
            showTipTexts(text("update.error"), text("update.loadresfailed") + fileName, text("Common.OK"),
                         [] { quit(); }, {}, {});
            co_return;
        }
        // Changed only after the write succeeded, so the manifest does not claim a file that is
        // not there.
        node->position = UpdateConfig::ResPosition::PosOutApp;
        if (m_updatePanel) {
            // With four names, the first one shows "1/4" and sets the bar to 0.25.
            m_updatePanel->SetNote(str_decompress + " " + std::to_string(i + 1) + "/" + std::to_string(n));
            m_updatePanel->SetProcess(static_cast<float>(i + 1) / static_cast<float>(n));
        }
        // Gives the screen a frame to draw the new progress before the next file.
        co_await endOfFrame();
    }
    // The language manager takes its file from the writable folder, where unpacking may just have
    // changed it; _resourceReady does the reload.
    if (CxLanguage::CxLanguageManager::Valied() &&
        CxLanguage::CxLanguageManager::Instance()->LangFilePosition == UpdateConfig::ResPosition::PosOutApp)
        needReloadLanguage = true;
    // Saved before going back, because _loadFilesConfig_OutApp reads the manifest from disk and
    // should find the new positions there.
    m_resourceManager->SaveFilesConfig();
    m_decompressed = true;
    co_await endOfFrame();
    _loadFilesConfig_OutApp();
}

// The game server's version answer.

void UpdateScene::_loadFileConfig_net_start() {
    startRoutine(_IERequestVersionConfig());
}

// Asks the server for the current application and resource versions. A failed request or an
// unusable answer does not block the start: it goes straight to the check for files that the
// current manifest still wants.
Routine UpdateScene::_IERequestVersionConfig() {
    const std::string url = GameConfig::UpdateUrl();
    Log::info("check resource version:" + url);
    auto request = WebRequest::get(url);
    request->setTimeout(kVersionTimeout);
    request->send();
    co_await request.get();
    if (request->isNetworkError() || request->isHttpError()) {
        Log::info("check resource update net work error:" + request->error());
        _check_resUpdate_start();
        co_return;
    }
    const std::string& body = request->text();
    Log::info("resource version info:" + body);
    // A quick look for the three words before parsing, so an unrelated page is passed over without
    // a JSON error.
    if (body.find("time") == std::string::npos || body.find("version") == std::string::npos ||
        body.find("hash") == std::string::npos) {
        _check_resUpdate_start();
        co_return;
    }
    std::optional<litJson::Json> json = litJson::getJson(body);
    if (!json) {
        Log::info("resource version info to json failed");
        _check_resUpdate_start();
        co_return;
    }
    // The "time" value is what the manifest's version is compared with; "version" concerns the
    // application.
    const std::int64_t time = litJson::longValue(*json, "time", 0);
    const std::string vstr = litJson::stringValue(*json, "version", "");
    const std::string hash = litJson::stringValue(*json, "hash", "");
    Log::info("vstr:" + vstr);
    std::string version;
    std::string storeurl;
    // The one "version" string carries both the application version and the store address, and is
    // split here.
    Update_1_2::ResVRespones::SplitVersion(vstr, version, storeurl);
    Log::info("vstr:" + version);
    Log::info("vstr:" + storeurl);

    // A negative result means the installed application is older than the announced one. An empty
    // announced version never asks for an update.
    if (!version.empty() && Util::CompareAppVersion(DeviceManager::AppVersionName(), version) < 0) {
        Log::info("app need update");
        if (m_updatePanel) {
            m_updatePanel->SetProcess(1);
            m_updatePanel->SetNote("");
        }
        // The address is copied into the callback, since the button is pressed after this routine
        // has ended. With no address the button quits instead.
        _showTip("update.note", "update.versionupdate", "Common.OK", [storeurl] {
            Engine* engine = Engine::current();
            if (!storeurl.empty() && engine)
                engine->application().openURL(storeurl);
            else
                quit();
        });
        if (m_updateTipPanel) m_updateTipPanel->AutoClose(false);
        // No further step is started, so an outdated application does not get past this dialog.
        co_return;
    }
    Log::info("app not need update");
    FilesConfig* config = current();
    // Both tests must hold. With version 100 in force, an announced 120 with another hash is
    // fetched; the same hash is not, even if its letters differ in case.
    if (config && config->version < time && asciiLower(hash) != asciiLower(config->hash)) {
        Log::info("res need update");
        // The manifest is stored under its hash in lower case: "AB12" asks for "ab12.bytes".
        _requestFilesConfig(GameConfig::ResConfigsUrl() + asciiLower(hash) + ".bytes");
    } else {
        Log::info("res not need update");
        _check_resUpdate_start();
    }
}

// The announced manifest.

void UpdateScene::_requestFilesConfig(const std::string& configUrl) {
    Log::info("start request files config:" + configUrl);
    // The answer may come after the scene is gone, so the callback holds a Ref and tests it before
    // use.
    Ref<UpdateScene> me = this;
    startRoutine(
        _IEGetFilesConfig(configUrl, [me](std::shared_ptr<FilesConfig> announced, const std::string& error) {
            if (me.alive()) me->onFilesConfig(std::move(announced), error);
        }));
}

// Fetches the announced manifest and reports through func once on each path: a null manifest with
// an error text, or the parsed result, which is itself null when parsing fails.
Routine UpdateScene::_IEGetFilesConfig(
    std::string url, std::function<void(std::shared_ptr<FilesConfig>, const std::string&)> func) {
    auto request = WebRequest::get(url);
    request->setTimeout(kFilesConfigTimeout);
    request->send();
    co_await request.get();
    if (request->isNetworkError() || request->isHttpError()) {
        func(nullptr, request->error());
        co_return;
    }
    std::string error;
    const Update_1_2::ManifestTrust trust = Update_1_2::ManifestTrust::fromSettings();
    if (trust.required) {
        // The signature beside the manifest; none (or no answer) counts as unsigned.
        std::optional<std::vector<std::uint8_t>> signature;
        auto signatureRequest = WebRequest::get(url + std::string(Update_1_2::kManifestSignatureSuffix));
        signatureRequest->setTimeout(kFilesConfigTimeout);
        signatureRequest->setMaxBodyBytes(4096);
        signatureRequest->send();
        co_await signatureRequest.get();
        if (signatureRequest->error().empty()) {
            const auto bytes = signatureRequest->bytes();
            signature.emplace(bytes.begin(), bytes.end());
        }
        // The signature is checked against the raw bytes, before they are parsed, so a refused
        // manifest never reaches FromBytes.
        if (!trust.accepts(request->bytes(), signature, &error)) {
            Log::error("files config refused: " + url + ": " + error +
                       "; the current manifest stays in force");
            func(nullptr, error);
            co_return;
        }
    }
    std::shared_ptr<FilesConfig> announced = FilesConfig::FromBytes(request->bytes(), true, &error);
    func(std::move(announced), error);
}

// Folds the announced manifest into the current one in place and returns whether anything changed.
// New nodes are shared with the announced manifest, not copied, so setting their position changes
// them there too.
bool UpdateScene::MergeFilesConfig(FilesConfig& current, const FilesConfig& announced) {
    if (!current.hasFilesDict()) current.InitFilesDict();
    bool changed = false;
    for (const NodePtr& node : announced.list) {
        FilesConfig::FileNode* have = current.GetFileNodeByName(node->fileName);
        if (!have) {
            // A file new to this device exists only on the server, whatever position the announced
            // node carried.
            node->position = UpdateConfig::ResPosition::PosNet;
            if (current.addFile(node)) changed = true;
            continue;
        }
        // Changed content sends the file back to the server state, so it is downloaded again even
        // though an older copy is local. Equal hashes leave the position alone.
        if (have->hash != node->hash) {
            have->position = UpdateConfig::ResPosition::PosNet;
            have->hash = node->hash;
            have->size = node->size;
            changed = true;
        }
        // A difference in either direction ends as require, not as the announced value.
        if (have->requireType != node->requireType) {
            have->requireType = UpdateConfig::RequireType::require;
            changed = true;
        }
    }
    // The newest manifest decides what is still wanted: a file it no longer lists that never reached this
    // device (a node the server could not serve, say) is dropped, so no later start asks for it again. Files
    // already local stay listed as they are, so what the scripts load keeps working.
    {
        // The set holds views into the announced nodes' names, so those nodes must stay alive and
        // unchanged while it is used.
        std::unordered_set<std::string_view> listed;
        for (const NodePtr& node : announced.list)
            listed.insert(node->fileName);
        const auto before = current.list.size();
        std::erase_if(current.list, [&](const NodePtr& node) {
            const bool drop = node->position == UpdateConfig::ResPosition::PosNet && !listed.contains(node->fileName);
            if (drop) Log::info("files config: " + node->fileName + " is no longer listed by the server; dropped");
            return drop;
        });
        if (current.list.size() != before) {
            // Rebuilt because the dictionary still knows the nodes just erased from the list.
            current.InitFilesDict();
            changed = true;
        }
    }
    // The base information moves on only together with a change to the files; otherwise the
    // current manifest keeps its own.
    if (changed) current.CopyBaseInfo(announced);
    return changed;
}

// Retrying starts again at the version request, since the server may by then announce another
// manifest. Skipping quits the application.
void UpdateScene::onFilesConfig(std::shared_ptr<FilesConfig> announced, const std::string& error) {
    if (!announced) {
        Log::info("get files config failed:" + error);
        Ref<UpdateScene> me = this;
        _showTip(
            "update.note", "update.updatefailed", "update.retry",
            [me] {
                if (me.alive()) me->_loadFileConfig_net_start();
            },
            "update.skip", [] { quit(); });
        return;
    }
    FilesConfig* config = current();
    if (config && MergeFilesConfig(*config, *announced)) {
        m_resourceManager->SetFilesConfig(m_resourceManager->m_filesConfig);
        // Saved before the downloads begin, so the list of files still wanted is not held in
        // memory alone.
        m_resourceManager->SaveFilesConfig();
        if (m_updatePanel) m_updatePanel->SetVersion(config->version);
    }
    _check_resUpdate_start();
}

// The required files still on the server.

void UpdateScene::_check_resUpdate_start() {
    // Lists the required files that are still on the server. An empty list, which is also what a
    // missing resource manager gives, means the start can go on.
    std::vector<NodePtr> list =
        m_resourceManager ? m_resourceManager->GetRequireFilesPosNet() : std::vector<NodePtr>();
    if (list.empty()) {
        _resourceReady();
        return;
    }
    Ref<UpdateScene> me = this;
    startRoutine(_IEUpdateResource(GameConfig::ResAssetsUrl(), std::move(list), [me](E_update result) {
        if (me.alive()) me->onUpdateFinished(result);
    }));
}

Routine UpdateScene::_IEUpdateResource(std::string assetUrl, std::vector<NodePtr> list,
                                       std::function<void(E_update)> finished) {
    if (m_updatePanel) {
        m_updatePanel->SetProcess(-1);
        m_updatePanel->SetNote(text("update.updatting"));
    }
    // Summed in 64 bits, so many large files do not overflow the total.
    std::int64_t total = 0;
    for (const NodePtr& node : list)
        total += node->size;
    std::string langType = "en";
    if (CxLanguage::CxLanguageManager* language = CxLanguage::CxLanguageManager::Instance())
        langType = language->curLangType();
    // For "en" this is "language1_3_en.bytes"; recordRequired compares stored files with it to
    // notice new texts.
    const std::string languageFile = "language1_3_" + langType + ".bytes";

    // Progress counts a file as done when its request starts.
    DownloadHooks hooks;
    // The running sum lives inside the callback, which is why the lambda is mutable.
    hooks.started = [this, total, done = std::int64_t{0}](const NodePtr& node, const std::string& source,
                                                         const std::string& target) mutable {
        Log::info("正在下载资源>" + source + " to:" + target);
        // With files of 30 and 70 bytes the bar stands at 0.3 when the first starts and at 1.0
        // when the second does. A total of 0 shows a full bar instead of dividing by zero.
        done += node->size;
        if (m_updatePanel)
            m_updatePanel->SetProcess(total > 0 ? static_cast<float>(static_cast<double>(done) / total) : 1.0f);
    };
    hooks.stored = [this, languageFile](const NodePtr& node, bool moreReady) {
        return recordRequired(node, languageFile, moreReady);
    };
    hooks.failed = [](const NodePtr&, const DownloadOutcome& outcome) {
        Log::error("UpdateScene: download failed: " + outcome.error);
    };
    // Filled in by reference while this routine waits; it lives in the routine's frame and so
    // outlasts the wait.
    DownloadRunResult result;
    co_await runDownloads(Ref<Component>(this), list, std::move(assetUrl), UGFileUtil::ResPath_OutApp(),
                          std::move(hooks), DownloadPolicy{}, result);
    if (result.complete)
        finished(E_update::success);
    else
        finished(result.lastFailure.failure == DownloadOutcome::Failure::Store ? E_update::write_failed
                                                                              : E_update::down_failed);
}

// Runs after a file has been stored. The arguments are taken by value because the routine may wait
// past the end of the call.
Routine UpdateScene::recordRequired(NodePtr node, std::string languageFile, bool moreReady) {
    if (node->fileName == languageFile) needReloadLanguage = true;
    // From here on the manifest counts the file as local and no longer as one to fetch.
    m_resourceManager->ChangeFilePosition(node->fileName, UpdateConfig::ResPosition::PosOutApp);
    // The next file is here already: it goes on in this frame (the manifest saves are spaced anyway).
    if (!moreReady) co_await endOfFrame();
}

// Retrying goes back to the saved manifest and from there through the version request. Both kinds
// of failure lead to the same dialog; the number in the log tells them apart.
void UpdateScene::onUpdateFinished(E_update result) {
    Log::info("_IEUpdateResource result:" + std::to_string(static_cast<std::int32_t>(result)));
    if (result == E_update::success) {
        _resourceReady();
        return;
    }
    Ref<UpdateScene> me = this;
    _showTip(
        "update.note", "update.updatefailed", "update.retry",
        [me] {
            if (me.alive()) me->_loadFilesConfig_OutApp();
        },
        "update.skip", [] { quit(); });
}

// Hand-over to the game manager.

void UpdateScene::_resourceReady() {
    Log::info("update resource finish");
    if (m_updatePanel) {
        m_updatePanel->SetProcess(1);
        m_updatePanel->SetNote(text("update.starting"));
    }
    // Set before OnResourceReady is called, so the flag already holds the manifest's choice when
    // the game manager takes over.
    if (FilesConfig* config = current()) LuaManager::LuaUseAB = config->luaAB;
    // Captures nothing from this scene, so it can still be called after the scene has been
    // destroyed.
    auto ready = [] {
        if (GameManager::Valied()) GameManager::Instance()->OnResourceReady();
    };
    // True when unpacking or a download replaced the language file; the texts are then read again
    // before the hand-over.
    if (needReloadLanguage) {
        needReloadLanguage = false;
        if (CxLanguage::CxLanguageManager* language = CxLanguage::CxLanguageManager::Instance()) {
            // The language manager stays silent when a file cannot be read; the start must not hang on it.
            auto called = std::make_shared<bool>(false);
            // The callback and the timeout share one flag, and whichever comes first sets it and
            // calls ready, so the hand-over happens once.
            language->LoadLanguage([ready, called](bool) {
                if (*called) return;
                *called = true;
                ready();
            });
            // If LoadLanguage already answered during the call, no timer is needed.
            if (!*called) startRoutine(_waitLanguageReload(called, ready));
            return;
        }
    }
    ready();
}

// The fallback for a reload that never answers. It does nothing if the callback came first;
// otherwise it sets the flag, so a late answer is ignored.
Routine UpdateScene::_waitLanguageReload(std::shared_ptr<bool> called, std::function<void()> ready) {
    co_await realSeconds(kLanguageReloadTimeout);
    if (*called) co_return;
    *called = true;
    Log::error("UpdateScene: the language did not reload; starting with the texts already loaded");
    ready();
}

}  // namespace fern::host::Game
