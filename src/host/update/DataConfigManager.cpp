/*
 * Loads the list of remote switches and answers questions about it. GetDataConfig first applies
 * the cached document, or starts a routine for the packed one, and then starts the server request.
 * Both routes end in ParseXml, which replaces the list; a server document that parses is also
 * cached, marked as received and announced to the registered callback. The queries read whatever
 * list is in force at that moment.
 */
#include "host/update/DataConfigManager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/AsciiCase.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebRequest.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/update/UGFileUtil.h"

namespace fern::host::Game {

namespace {}  // namespace

DataConfigDevice DataConfigDevice::Current() {
    DataConfigDevice device;
    device.channel = DeviceManager::ChannelName();
    device.country = DeviceManager::GetCountry();
    device.versionCode = std::to_string(DeviceManager::AppVersionCode());
    if (Engine* engine = Engine::current()) {
        device.versionName = engine->application().version();
        device.platform = asciiLower(Application::platformName(engine->application().platform()));
    }
    return device;
}

std::unique_ptr<DataConfigManager> DataConfigManager::_instance;

DataConfigManager::DataConfigManager() : Object("DataConfigManager") {}

DataConfigManager::~DataConfigManager() {
    UnRegistDataBackHandle();
}

DataConfigManager* DataConfigManager::Instance() {
    if (!_instance) _instance = std::make_unique<DataConfigManager>();
    return _instance.get();
}

void DataConfigManager::DestroyInstance() {
    _instance.reset();
}

bool DataConfigManager::ParseXml(std::string_view text) {
    std::string error;
    if (!ParseDocument(text, DataConfigDevice::Current(), mDataList, &error)) {
        Log::error("DataConfig: " + error + "; the switches in force stay");
        return false;
    }
    return true;
}

void DataConfigManager::GetDataConfig(Component* obj) {
    Ref<Component> owner(obj);
    if (!owner.alive()) return;
    const std::string cached = Prefs::shared().getString(mXmlKey);
    if (!cached.empty()) {
        Log::info("使用缓存数据初始化" + cached);
        // The cache holds an earlier server document, but parsing it does not set mNetData, which
        // stands for an answer received by this instance.
        ParseXml(cached);
    } else {
        obj->startRoutine(localRoutine(this, localSource()));
    }
    // The server is asked even when the cache was used, so that the switches get refreshed. The
    // component is checked again because the work above comes in between.
    if (owner.alive()) obj->startRoutine(serverRoutine(this, GameConfig::DataConfigUrl()));
}

std::string DataConfigManager::localSource() const {
    Engine* engine = Engine::current();
    // In the editor the file lies in the mLocalDir folder under the data path; elsewhere it is
    // taken from the packed resources without that folder.
    if (engine && engine->application().isEditor())
        return "file://" + UGFileUtil::Combine(engine->application().dataPath(), mLocalDir + mLocalFile);
    return UGFileUtil::Combine(UGFileUtil::ResPath_InApp_WWW(), mLocalFile);
}

// The parameters are taken by value because the routine outlives the call that starts it: a
// reference to the caller's temporary string would dangle once the routine is suspended.
Routine DataConfigManager::localRoutine(Ref<DataConfigManager> self, std::string source) {
    std::unique_ptr<WebRequest> request = WebRequest::get(source);
    request->send();
    co_await request.get();
    if (!request->error().empty()) {
        Log::info("获取local dataconfig数据错误：" + request->error());
        co_return;
    }
    Log::info("获取local dataconfig数据：" + request->text());
    // The server's copy may have arrived first; it wins.
    if (self.alive() && !self->mNetData) self->ParseXml(request->text());
}

Routine DataConfigManager::serverRoutine(Ref<DataConfigManager> self, std::string url) {
    Log::info("DataConfigUrl===>>>>" + url);
    std::unique_ptr<WebRequest> request = WebRequest::get(url);
    request->send();
    co_await request.get();
    if (!request->error().empty()) {
        Log::info("获取dataconfig数据错误：" + request->error());
        co_return;
    }
    Log::info("获取dataconfig数据：" + request->text());
    if (self.alive()) self->arrived(request->text());
}

void DataConfigManager::arrived(const std::string& text) {
    // A document that fails to parse leaves the cache as it was, so the next start still finds the
    // last good one.
    if (!ParseXml(text)) return;
    // Applied and cached before the scripts hear of it, so that the callback sees the new state.
    Prefs::shared().setString(mXmlKey, text);
    mNetData = true;
    if (!mHandleNode || !mHandleNode->hasHandle()) return;
    try {
        mHandleNode->CallHandle();
    } catch (const std::exception&) {
        // The node logged the script's error; the switches stay applied.
    }
}

bool DataConfigManager::RegistDataBackHandle(lua::LuaFunctionRef handle) {
    if (!mHandleNode) mHandleNode = std::make_unique<LuaHandleNode>();
    return mHandleNode->RegistHandle(std::move(handle), true);
}

void DataConfigManager::UnRegistDataBackHandle() {
    if (mHandleNode) mHandleNode->UnRegistHandle();
}

std::string DataConfigManager::GetConfigData(std::string_view id) const {
    const DataStateUnit* item = mDataList.find(id);
    // An unknown id and an item without data both give an empty string.
    return item ? item->mData : std::string();
}

bool DataConfigManager::GetConfigValue(std::string_view key) const {
    const DataConfigDevice device = DataConfigDevice::Current();
    for (const auto& item : mDataList.items()) {
        // Matches the description, not the id, and several items may share one: a single item that
        // passes is enough. If the first of two fails its check and the second passes, the answer
        // is true; with no match it is false.
        if (item->mDesc != key) continue;
        if (item->CheckDataValid(device)) {
            Log::info("DataConfig: 开关状态满足， id" + item->mId);
            return true;
        }
    }
    Log::info("DataConfig: 开关状态不满足");
    return false;
}

}  // namespace fern::host::Game
