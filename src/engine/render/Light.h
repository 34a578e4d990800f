#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace fern {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A light source (state only: what a device needs to light with it).
class Light : public Component {
public:
    FERN_OBJECT(Light, Component)

    LightType lightType = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    int cullingMask = -1;
};

}  // namespace fern
