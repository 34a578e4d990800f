// Saving the current manifest to the writable folder.
//
// The update moves one node per stored file. A save per move would encode and write the whole manifest once
// per file (a big game's manifest is a megabyte), and its durable replace would hold up the next download.
// So moves are saved by the background file writer, one write at a time and at most one started per
// kSaveSpacing; the moves made meanwhile go out together in the next one. Files are always stored before
// their node moves, so the manifest on disk may lag behind them (after a crash such a file is fetched again)
// but never lists a file as stored before it is. Whatever reads the file back settles the saves first.
#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/FileWrite.h"
#include "engine/io/Files.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"
#include "host/update/UpdateConfig.h"

namespace fern::host::Game {

using Update_1_2::UpdateConfig;

namespace {

constexpr std::chrono::milliseconds kSaveSpacing{200};

std::string readableManifestPath() {
    return UGFileUtil::Combine(UGFileUtil::ResPath_OutApp(), UpdateConfig::s_filesConfig_json);
}

}  // namespace

std::string ResourceManager::WritableManifestPath() {
    return UGFileUtil::Combine(UGFileUtil::ResPath_OutApp(), UpdateConfig::s_filesConfig_bytes);
}

std::string ResourceManager::currentAppVersion() {
    Engine* engine = Engine::current();
    return engine ? engine->application().version() : std::string();
}

void ResourceManager::SaveFilesConfig() {
    if (!m_filesConfig) return;
    m_saveWaiting = false;  // this save carries the moves that waited
    settleManifestWrite();
    m_filesConfig->appversion = currentAppVersion();
    std::string error;
    if (!m_filesConfig->SaveFile(WritableManifestPath(), &error)) Log::error("SaveFilesConfig: " + error);
    if (s_DebugBuild && !writeFileAtomic(readableManifestPath(), m_filesConfig->toJson().dump(4), &error))
        Log::error("SaveFilesConfig: " + error);
    recomputeResourceFull();
}

void ResourceManager::settleManifestWrite() {
    for (;;) {
        if (writeOnItsWay()) {
            if (!FileWrite::waitUntilDone(*m_manifestWrite, 10.0)) return;
            continue;
        }
        if (!m_saveWaiting) return;
        startManifestWrite();
    }
}

bool ResourceManager::manifestSaving() const {
    return m_saveWaiting || writeOnItsWay();
}

bool ResourceManager::writeOnItsWay() const {
    return m_manifestWrite && !m_manifestWrite->isDone();
}

void ResourceManager::saveFilesConfigSoon() {
    recomputeResourceFull();
    m_saveWaiting = true;
    if (m_saveScheduled) return;
    m_saveScheduled = true;
    if (!startRoutine(spacedSave())) {
        // An inactive object runs no routines.
        m_saveScheduled = false;
        SaveFilesConfig();
    }
}

Routine ResourceManager::spacedSave() {
    while (writeOnItsWay() || std::chrono::steady_clock::now() < m_lastWriteStart + kSaveSpacing)
        co_await nextFrame();
    m_saveScheduled = false;
    if (m_saveWaiting) startManifestWrite();
}

Routine ResourceManager::saveFilesConfigNow() {
    recomputeResourceFull();
    m_saveWaiting = true;
    while (writeOnItsWay())
        co_await nextFrame();
    if (m_saveWaiting) startManifestWrite();
    while (writeOnItsWay())
        co_await nextFrame();
}

void ResourceManager::startManifestWrite() {
    m_saveWaiting = false;
    if (!m_filesConfig) return;
    m_filesConfig->appversion = currentAppVersion();
    std::vector<std::uint8_t> bytes;
    try {
        bytes = m_filesConfig->toBytes();
    } catch (const std::exception& e) {
        Log::error(std::string("SaveFilesConfig: the manifest cannot be encoded: ") + e.what());
        return;
    }
    m_lastWriteStart = std::chrono::steady_clock::now();
    // The writer finishes its writes in the order they were started: waiting for the last one waits for all.
    m_manifestWrite = FileWrite::start(WritableManifestPath(), std::move(bytes));
    if (s_DebugBuild) m_manifestWrite = FileWrite::start(readableManifestPath(), m_filesConfig->toJson().dump(4));
}

void ResourceManager::flushWaitingSave() {
    m_saveScheduled = false;
    if (m_saveWaiting) SaveFilesConfig();
}

void ResourceManager::onDisable() {
    // Its routines stop with it, the scheduled save among them.
    flushWaitingSave();
}

}  // namespace fern::host::Game
