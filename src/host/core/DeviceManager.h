#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace fern::host {

// Questions about the device and the installed application, answered by the Android side, and vibration.
// Where the Android side is not reachable (desktop) each answer has its fallback: the engine's version name,
// version code -1, no country, no notch, release flags off and the channel setting.
class DeviceManager : public Component {
public:
    FERN_OBJECT(DeviceManager, Component)

    static constexpr std::int32_t DEFAULT_IDFA_AUTHOR_STATUS = 0;
    static inline std::string _LOCAL_MODEL_KEY_ = "_LOCAL_MODEL_KEY_";
    static inline std::string _USE_EDITOR_RES_KEY_ = "_USE_EDITOR_RES_KEY_";
    static inline std::string _EDITOR_FORCE_SCRIPT = "_EDITOR_FORCE_SCRIPT";

    static std::string AppVersionName();
    static std::int64_t AppVersionCode();
    static std::string GetCountry();
    static bool LocalModel();
    static bool DebugModel();
    static std::string ChannelName();
    static bool hasNotchScreen();

    // Strength 0, 1 or 2; other values send a zero vibration.
    static void SetImpact(std::int32_t type);
    static void ImpactOccured() { SetImpact(0); }
    // The Java value for an impact type.
    static std::int32_t VibrateValue(std::int32_t type);
    static void PrepareVibrateGenerator() {}
    static void ReleaseVibrateGenerator() {}
    static std::int32_t ATTrackingManagerAuthorizationStatus() { return DEFAULT_IDFA_AUTHOR_STATUS; }
    static void GetTrackingPermissions(const std::function<void(std::int32_t)>& callBack);
    static void OpenAPPSettingPannel() {}
    static void OpenSettingPannel() {}

    // Forgets the cached version name and code (a new run of the process).
    static void resetCache();
};

}  // namespace fern::host
