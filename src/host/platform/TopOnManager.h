#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/sdk/TopOnSdk.h"

namespace fern::host {

class TopOnRewardVideo;

// The TopOn ad mediation service: start-up of the SDK with the game's channel, consent facts and a custom
// map, the rewarded placement, and the rewarded video component. One instance on a persistent scene object
// "TopOnManager"; a second copy destroys its own object.
class TopOnManager : public Component {
public:
    FERN_OBJECT(TopOnManager, Component)

    static constexpr const char* kObjectName = "TopOnManager";

    // Holds the script's start-up function and calls it once, with (true) or (false, message).
    class InitListener : public TopOnSdk::InitListener {
    public:
        explicit InitListener(lua::LuaFunctionRef handle) : m_handle(std::move(handle)) {}
        void initSuccess() override;
        void initFail(const std::string& message) override;

    private:
        lua::LuaFunctionRef m_handle;
    };

    static TopOnManager* Instance();

    void InitManager(bool debug, const std::string& appId, const std::string& appKey,
                     const std::string& placementId, lua::LuaFunctionRef handle);
    void SetCustomMap(const std::string& key, const std::string& value) { _customMap[key] = value; }
    TopOnRewardVideo* RewardVideo();
    const std::string& PlacementId() const { return mPlacementId_rewardvideo_all; }
    void SetPlacementId(const std::string& id) { mPlacementId_rewardvideo_all = id; }

    void awake() override;
    void onDestroy() override;

private:
    static Ref<TopOnManager> _instance;
    std::string mPlacementId_rewardvideo_all;
    bool _inited = false;
    std::map<std::string, std::string> _customMap;
    Ref<TopOnRewardVideo> _video;
    // Kept while the SDK may answer; the SDK holds them weakly.
    std::vector<std::shared_ptr<InitListener>> m_initListeners;
};

}  // namespace fern::host
