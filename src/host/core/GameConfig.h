#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Settings.h"

namespace fern::host {

struct DeviceFacts;

// The host's static configuration: channel, server addresses, identifiers, the keys handed to scripts, the
// device performance level and the update and resource URLs built from them. It is also a component: the game
// manager adds one to its own object, and its creation runs the performance probe.
class GameConfig : public Component {
public:
    FERN_OBJECT(GameConfig, Component)

    static constexpr const char* DLLName = "wicket";
    static constexpr const char* kPerformanceLevelKey = "_performance_level_";

    // The static fields. The game manager fills those the build sets (ReadSettings) when it starts; scripts may
    // overwrite them later.
    struct Fields {
        bool LuaEncodeEnabled = false;
        std::int32_t PerformanceLevel = 0;
        std::int32_t MAX_MAP_IMAGE_COUNT = 5;
        bool LocalModel = false;
        bool DebugModel = false;
        std::string Channel = "googleplay";
        std::string ResUrl;
        std::string ServerUrl;
        std::string GameID = "8940280";
        std::string GameKey;
        std::string ProtocolKey;
        std::vector<std::int32_t> StageIndex{1, 2, 3, 4, 5};
        std::chrono::steady_clock::time_point _time;
    };
    static Fields& fields();
    // Takes the fields the build sets from the settings (res_url, server_url, game_key, protocol_key) and
    // starts the dump clock. The game manager calls it when it starts, the script runner when its session
    // opens; the other fields keep their values.
    static void ReadSettings(const Settings& settings);
    // Puts every field back to its start value, with nothing read from settings yet (a new run).
    static void resetFields();

    static bool UseEditResouce();
    static std::string ResRootUrl();
    static std::string ResAssetsUrl();
    static std::string ResConfigsUrl();
    static std::string UpdateUrl();
    static std::string DataConfigUrl();
    static std::int32_t GetStageIndex(std::int32_t order);
    static void DumpTime(std::string_view msg);

    // Reads the device flags and the channel from the device and picks the server.
    void LoadConfig();

    // The performance level for these facts and platform, with its log lines; nothing is stored.
    static std::int32_t ProbePerformanceLevel(const DeviceFacts& facts);
    // The level from the store, or the probe's (stored then, so it runs once per installation).
    static std::int32_t DeterminePerformanceLevel();
    // Digits of the model's first comma-separated piece read as one number ("iphone10,3" gives 10).
    static std::int64_t ModelNumber(std::string_view lowerModel);

    void awake() override;
};

}  // namespace fern::host
