// UGFileUtil's storage locations, per platform.
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "host/update/UGFileUtil.h"

namespace fern::host {

std::string UGFileUtil::AssetBundleExt = ".ab";
std::string UGFileUtil::LuaFolderName = "GameScripts";
std::string UGFileUtil::LuaABFileName = "gamescripts.ab";

namespace {

std::optional<std::string> s_luaPath;
std::optional<std::string> s_editLuaPath;

const Application& app() {
    return Engine::current()->application();
}

bool isAndroid() {
    return app().platform() == Platform::Android;
}

// The data folder joined with a relative part, with one "/" between them.
std::string combineData(const std::string& part) {
    std::string base = app().dataPath();
    if (!base.empty() && base.back() != '/') base += '/';
    return base + part;
}

std::string desktopOutApp() {
    return combineData("../WritablePath/");
}

bool isUrl(const std::string& path) {
    return path.find("://") != std::string::npos;
}

}  // namespace

std::string UGFileUtil::LuaPath() {
    if (s_luaPath) return *s_luaPath;
    std::string out = ResPath_OutApp();
    if (!out.empty() && out.back() != '/') out += '/';
    return out + LuaFolderName;
}

void UGFileUtil::setLuaPath(std::optional<std::string> path) {
    s_luaPath = std::move(path);
}

std::string UGFileUtil::EditLuaPath() {
    if (s_editLuaPath) return *s_editLuaPath;
    // The data folder has no trailing separator: joined as it is, "../" would glue onto its last name.
    return combineData("../" + LuaFolderName);
}

void UGFileUtil::setEditLuaPath(std::optional<std::string> path) {
    s_editLuaPath = std::move(path);
}

std::string UGFileUtil::ResPath_InApp() {
    return app().streamingAssetsPath();
}

std::string UGFileUtil::ResPath_InApp_WWW() {
    const std::string path = ResPath_InApp();
    // On a phone the folder is already a URL; our engine gives a plain path everywhere, so it gets the
    // scheme.
    if (isAndroid() && isUrl(path)) return path;
    return "file://" + path;
}

std::string UGFileUtil::ResPath_LoadFromFile_inApp() {
    if (isAndroid()) return app().dataPath() + "!assets/";
    return ResPath_InApp();
}

std::string UGFileUtil::ResPath_OutApp() {
    if (app().isMobilePlatform()) return app().persistentDataPath();
    return desktopOutApp();
}

std::string UGFileUtil::ResPath_OutApp_WWW() {
    if (app().isMobilePlatform()) return "file://" + app().persistentDataPath() + "/";
    const Platform p = app().platform();
    if (p == Platform::OSXEditor || p == Platform::OSXPlayer) return "file://" + desktopOutApp();
    return desktopOutApp();
}

std::string UGFileUtil::ResPath_LoadFromFile_outApp() {
    return ResPath_OutApp();
}

}  // namespace fern::host
