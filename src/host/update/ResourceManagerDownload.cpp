// The background download of the files the start-up update left on the server.
#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/FileWrite.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/core/GameConfig.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"
#include "host/update/UpdateConfig.h"

namespace fern::host::Game {

using Update_1_2::UpdateConfig;

namespace {

bool sameHash(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

nlohmann::json listJson(const std::vector<ResourceManager::NodePtr>& nodes) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& node : nodes)
        out.push_back(node->toJson());
    return out;
}

}  // namespace

void ResourceManager::callListener(const std::string& name, std::int32_t code, bool finished) {
    if (!m_dlComplate) return;
    try {
        m_dlComplate->CallHandle(name, code, finished);
    } catch (const std::exception&) {
        // The node logged the script's error; the download goes on.
    }
}

void ResourceManager::dropListener() {
    if (!m_dlComplate) return;
    m_dlComplate->UnRegistHandle();
    m_dlComplate.reset();
}

void ResourceManager::StartDLNetResource(lua::LuaFunctionRef handle, std::int32_t delayTime) {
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
    std::stable_sort(m_dlWaitList.begin(), m_dlWaitList.end(),
                     [](const NodePtr& a, const NodePtr& b) { return a->property < b->property; });
    Log::info("Start dl resource list = \n" + listJson(m_dlWaitList).dump(4));
    m_dlState = UpdateConfig::dls_process;
    startRoutine(downloadRoutine());
}

Routine ResourceManager::failDownload(const NodePtr& node, std::int32_t status, const std::string& error) {
    if (!error.empty()) Log::error("DownloadAB: " + error);
    m_dlState = status > 200 ? status : UpdateConfig::dls_net_error;
    Log::info("DownloadAB:dl failed:" + node->fileName);
    m_dlWaitList.push_back(node);
    callListener(node->fileName, -1, false);
    co_await seconds(m_dlDelayTime);
    m_dlState = UpdateConfig::dls_process;
    m_dlCurNode.reset();
}

Routine ResourceManager::downloadRoutine() {
    m_dlState = UpdateConfig::dls_process;
    co_await nextFrame();
    const std::string assetsUrl = GameConfig::ResAssetsUrl();
    const std::string folder = UGFileUtil::ResPath_OutApp();
    while (!m_dlWaitList.empty()) {
        NodePtr node = m_dlWaitList.front();
        m_dlWaitList.erase(m_dlWaitList.begin());
        m_dlCurNode = node;
        m_dlCurSize = 0;
        const std::string name = ModelName(node->fileName);
        const std::string source = assetsUrl + node->HashFileName();
        // The manifest refuses such names when it is read; a node changed afterwards is refused here.
        const std::string target = FilesConfig::SafeFileName(node->fileName)
                                       ? UGFileUtil::Combine(folder, node->fileName)
                                       : std::string();
        if (target.empty()) {
            Log::error("DownloadAB: refused the file node \"" + node->fileName +
                       "\": its name could leave the writable folder");
            m_dlTotalSize -= node->size;
            m_dlCurNode.reset();
            continue;
        }
        Log::info("DownloadAB:开始静默下载>" + source + " to:" + target);
        callListener(name, 0, false);
        if (s_DebugBuild) co_await seconds(5.0);

        std::unique_ptr<WebRequest> request = WebRequest::get(source);
        request->send();
        std::uint64_t received = 0;
        while (!request->isDone()) {
            co_await endOfFrame();
            if (request->isDone() && !request->error().empty()) break;
            received = request->bytesReceived();
            m_dlCurSize = static_cast<std::int64_t>(received);
            Log::info("DownloadAB:dl process file = " + name + ", size = " + std::to_string(received));
            co_await nextFrame();
        }
        received = request->bytesReceived();

        std::string failure = request->error();
        if (failure.empty() && received == 0) failure = "no bytes received for " + source;
        if (failure.empty() && node->size > 0 && received != static_cast<std::uint64_t>(node->size))
            failure = source + ": received " + std::to_string(received) + " bytes, the manifest says " +
                      std::to_string(node->size);
        if (failure.empty()) {
            const auto bytes = request->bytes();
            const std::string got = UGFileUtil::md5Hex(bytes.data(), bytes.size(), false);
            if (s_DebugBuild) Log::info("_dl hash = " + got + "; config hash = " + node->hash);
            if (!sameHash(got, node->hash))
                failure = source + ": MD5 " + got + " does not match the manifest's " + node->hash;
        }
        if (!failure.empty()) {
            co_await failDownload(node, request->status(), failure);
            continue;
        }

        // Store. The new copy replaces the old one in a single rename, so an interrupted store leaves the old
        // file (still listed at the server position) rather than a damaged one.
        std::string error;
        const auto bytes = request->bytes();
        std::shared_ptr<FileWrite> write;
        if (ensureDirectory(std::filesystem::path(target).parent_path(), &error))
            write = FileWrite::start(target, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        request.reset();
        if (write) co_await write;
        if (!write || !write->ok()) {
            Log::error("DownloadAB:AB Write Fail ：" + node->fileName +
                       (write ? " " + write->error() : " " + error));
            // Waits like a failed transfer, so that a full disk does not turn into a download loop.
            co_await failDownload(node, 0, {});
            continue;
        }
        Log::info("DownloadAB:_dl save file finished");
        co_await nextFrame();

        // Record.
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

        m_dlSize += node->size;
        m_dlCurSize = node->size;
        Log::info("DownloadAB: _dl success: " + node->fileName);
        callListener(name, 1, false);
        m_dlCurNode.reset();
    }

    co_await endOfFrame();
    ResourceFull = true;
    m_dlState = UpdateConfig::dls_complate;
    callListener("", 0, true);
    dropListener();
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
