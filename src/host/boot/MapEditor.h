#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapData.h"

namespace fern::host {

// Sits in a map-design scene: when that scene is played it boots the whole application in army debug mode
// on the map asset it names. Only AssetsName is used at run time; the other fields serve the design tools.
class MapEditor : public Component {
public:
    FERN_OBJECT(MapEditor, Component)

    enum class RunType : int32_t { debugMap = 1 };

    RunType runType = RunType::debugMap;
    std::string AssetsName;
    int32_t GroundIndex = 1;
    std::string NewAssetsName;
    Ref<MapData> Data;
    Ref<Transform> GameMapT;
    Ref<GameMapBehaviour> MapBH;
    bool ArenaFightSwith = false;

    // The map name of an asset name: every ".asset" taken out.
    static std::string MapName(std::string assetsName);

    void start() override;
    // Keeps its own transform at the origin with scale (1, 1, 1).
    void update() override;
};

}  // namespace fern::host
