/*
 * Sets up process-wide state in awake and hands over to the game manager at the end of start. The
 * two steps share no fields: awake takes its limits from GameManager's constants, which needs no
 * instance, and start asks for the instance only after the log block is written. Both need a
 * running engine.
 */
#include "host/boot/GameMain.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "host/bridge/CatchException.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/boot/GameManager.h"

namespace fern::host {

namespace {

// Gives "True" or "False" where std::to_string on a bool would give 1 or 0, in line with the fixed
// text of the isConsolePlatform entry.
const char* yesNo(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void GameMain::awake() {
    Application& app = Engine::current()->application();
    app.setTargetFrameRate(GameManager::kFrameRate);
    app.setSleepTimeout(GameManager::kNeverSleep);
    GameConfig::DumpTime("GameMain");
    CatchException::Init();
}

void GameMain::start() {
    Engine& engine = *Engine::current();
    const Application& app = engine.application();
    const std::string rule(68, '=');
    Log::info(rule);
    Log::info("GameMain:");
    Log::info("language:" + app.systemLanguage());
    Log::info("Country:" + DeviceManager::GetCountry());
    Log::info("Screen Size:" + std::to_string(engine.screen().width()) + " x " +
              std::to_string(engine.screen().height()));
    Log::info("AppVersionName:" + DeviceManager::AppVersionName());
    Log::info("Application.version:" + app.version());
    Log::info("VersionCode:" + std::to_string(DeviceManager::AppVersionCode()));
    Log::info("identifier:" + app.identifier());
    Log::info(std::string("isEditor:") + yesNo(app.isEditor()));
    Log::info("isConsolePlatform:False");
    Log::info("platform:" + std::to_string(static_cast<int>(app.platform())));
    Log::info(std::string("isMobilePlatform:") + yesNo(app.isMobilePlatform()));
    Log::info("dataPath:" + app.dataPath());
    Log::info("streamingAssetsPath:" + app.streamingAssetsPath());
    Log::info("persistentDataPath:" + app.persistentDataPath());
    Log::info(rule);
    // Instance() creates the manager if there is none; on null the boot is not started.
    if (GameManager* manager = GameManager::Instance()) manager->InitManager();
}

}  // namespace fern::host
