// The background download of the files the start-up update left on the server.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/io/FileWrite.h"
#include "engine/io/Files.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/core/GameConfig.h"
#include "host/update/ResourceDownload.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"
#include "host/update/UpdateConfig.h"

namespace fern::host::Game {

using Update_1_2::UpdateConfig;

namespace {

// Starting from json::array() makes an empty list print as [] instead of null, and the entries
// keep the order of the list, so the log shows the order after sorting.
nlohmann::json listJson(const std::vector<ResourceManager::NodePtr>& nodes) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& node : nodes)
        out.push_back(node->toJson());
    return out;
}

}  // namespace

// Codes passed here are 0 when a file starts, 1 when it is stored and -1 when it fails. finished
// is true only in the closing call, which carries an empty name. Without a listener the call does
// nothing.
void ResourceManager::callListener(const std::string& name, std::int32_t code, bool finished) {
    if (!m_dlComplate) return;
    try {
        m_dlComplate->CallHandle(name, code, finished);
    } catch (const std::exception&) {
        // The node logged the script's error; the download goes on.
    }
}

// Emptying m_dlComplate also opens the way for the next StartDLNetResource, which takes a set
// pointer as a sign that a listener is already registered.
void ResourceManager::dropListener() {
    if (!m_dlComplate) return;
    m_dlComplate->UnRegistHandle();
    m_dlComplate.reset();
}

void ResourceManager::StartDLNetResource(lua::LuaFunctionRef handle, std::int32_t delayTime) {
    // One listener at a time: a second call gives back its own handle and leaves the first
    // listener and its delay as they were.
    if (m_dlComplate) {
        handle.release();
        return;
    }
    m_dlDelayTime = delayTime;
    m_dlComplate = std::make_unique<LuaHandleNode>();
    m_dlComplate->RegistHandle(std::move(handle), true);
    if (ResourceFull) {
        callListener("", 0, true);
        dropListener();
        return;
    }
    m_dlWaitList.clear();
    if (m_filesConfig) m_filesConfig->ResourceFull(m_dlWaitList);
    if (m_dlWaitList.empty()) {
        ResourceFull = true;
        return;
    }
    m_dlTotalSize = 0;
    for (const NodePtr& node : m_dlWaitList)
        m_dlTotalSize += node->size;
    m_dlSize = 0;
    // Lower property values come first, and the stable sort keeps equal ones in manifest order: 2,
    // 1, 2 becomes 1, 2, 2 with the two 2s unswapped.
    std::stable_sort(m_dlWaitList.begin(), m_dlWaitList.end(),
                     [](const NodePtr& a, const NodePtr& b) { return a->property < b->property; });
    Log::info("Start dl resource list = \n" + listJson(m_dlWaitList).dump(4));
    m_dlState = UpdateConfig::dls_process;
    startRoutine(downloadRoutine());
}

Routine ResourceManager::recordDownload(NodePtr node, bool moreReady) {
    Log::info("DownloadAB:_dl save file finished");
    if (moreReady) {
        // No frame waits: the position goes to the disk with the spaced saves (at most one every 200 ms,
        // written in the background) and with the record that ends the run of files; the manifest on the disk
        // never lists a file before it is in place.
        node->position = UpdateConfig::ResPosition::PosOutApp;
        saveFilesConfigSoon();
    } else {
        // This file ends the run, so its record is written before the listener hears of it. The
        // manifest pointer is tested after the wait, because it may have changed during that
        // frame.
        co_await nextFrame();
        if (m_filesConfig) {
            Log::info("Delete filesConfig----");
            Log::info("Start Save filesConfig----");
            node->position = UpdateConfig::ResPosition::PosOutApp;
            co_await saveFilesConfigNow();
            Log::info("DownloadAB:_dl save fileList bytes finished");
            co_await nextFrame();
        } else {
            node->position = UpdateConfig::ResPosition::PosOutApp;
        }
    }
    m_dlSize += node->size;
    m_dlCurSize = node->size;
    Log::info("DownloadAB: _dl success: " + node->fileName);
    // The script may destroy this component.
    Ref<ResourceManager> me = this;
    callListener(ModelName(node->fileName), 1, false);
    // After the callback, members may be touched only if the component still exists.
    if (me.alive()) m_dlCurNode.reset();
}

void ResourceManager::failDownload(const NodePtr& node, const DownloadOutcome& outcome) {
    // A refused file leaves the total, so that the downloaded size can still reach it: with a
    // total of 500 and a refused file of 120, 380 remain. The state stays as it is and the
    // listener is not called.
    if (outcome.failure == DownloadOutcome::Failure::Refused) {
        m_dlCurNode.reset();
        Log::error("DownloadAB: " + outcome.error);
        m_dlTotalSize -= node->size;
        return;
    }
    if (outcome.failure == DownloadOutcome::Failure::Store)
        Log::error("DownloadAB:AB Write Fail ：" + node->fileName + " " + outcome.error);
    else if (!outcome.error.empty())
        Log::error("DownloadAB: " + outcome.error);
    // The state doubles as an error code: a status of 404 is stored as 404, while a status of 200
    // or less, such as 0 when no answer came, becomes dls_net_error.
    m_dlState = outcome.status > 200 ? outcome.status : UpdateConfig::dls_net_error;
    Log::info("DownloadAB:dl failed:" + node->fileName);
    callListener(node->fileName, -1, false);
}

Routine ResourceManager::downloadRoutine() {
    m_dlState = UpdateConfig::dls_process;
    co_await nextFrame();
    const std::string folder = UGFileUtil::ResPath_OutApp();
    DownloadHooks hooks;
    // The hooks capture this, so they rely on the component being alive whenever runDownloads
    // calls them; the Ref passed to it below stands for that owner.
    hooks.started = [this](const NodePtr& node, const std::string& source, const std::string& target) {
        m_dlCurNode = node;
        m_dlCurSize = 0;
        // An empty target still makes the node current, but the log line and the start call to the
        // listener are left out.
        if (target.empty()) return;
        Log::info("DownloadAB:开始静默下载>" + source + " to:" + target);
        callListener(ModelName(node->fileName), 0, false);
    };
    hooks.progress = [this](const NodePtr& node, std::uint64_t received) {
        m_dlCurSize = static_cast<std::int64_t>(received);
        Log::info("DownloadAB:dl process file = " + ModelName(node->fileName) +
                  ", size = " + std::to_string(received));
    };
    hooks.stored = [this](const NodePtr& node, bool moreReady) { return recordDownload(node, moreReady); };
    hooks.failed = [this](const NodePtr& node, const DownloadOutcome& outcome) { failDownload(node, outcome); };
    // Clears the error that failDownload put in the state, so that the state shows a running
    // download again.
    hooks.retrying = [this](const NodePtr&) {
        m_dlState = UpdateConfig::dls_process;
        m_dlCurNode.reset();
    };
    DownloadPolicy policy;
    // Waits after a failure of any kind, so that a full disk or a broken server does not turn into a loop.
    policy.retryDelay = static_cast<double>(m_dlDelayTime);
    if (s_DebugBuild) policy.startDelay = 5.0;
    DownloadRunResult result;
    Ref<ResourceManager> me = this;
    co_await runDownloads(Ref<Component>(this), m_dlWaitList, GameConfig::ResAssetsUrl(), folder, std::move(hooks),
                          policy, result);
    // The component may have been destroyed during the long wait, so no member is read before this
    // check.
    if (!me.alive()) co_return;

    co_await endOfFrame();
    // The flag and the state are set before the closing call, so a script that asks for them
    // inside its callback already sees the finished values.
    ResourceFull = true;
    m_dlState = UpdateConfig::dls_complate;
    callListener("", 0, true);
    if (!me.alive()) co_return;
    dropListener();
    // Debug builds also write the manifest as indented JSON. It comes after the closing call, so
    // the listener does not wait for it.
    if (s_DebugBuild && m_filesConfig) {
        co_await endOfFrame();
        const std::string json = UGFileUtil::Combine(folder, UpdateConfig::s_filesConfig_json);
        std::string error;
        if (!writeFileAtomic(json, m_filesConfig->toJson().dump(4), &error))
            Log::error("DownloadAB: " + error);
        Log::info("_dl save fileList json finished");
    }
    Log::info("dl finished");
}

}  // namespace fern::host::Game
