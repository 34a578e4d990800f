#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace fern::host {

// A map scene's lighting, fog and shadow settings. Only the shadow distance and the fog values reach the
// shaders; the rest is kept for the scenes' authors.
struct EnvironmentData {
    static constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    Ref<Material> sceneSkybox;
    bool sceneAmbientSkybox = true;
    Color sceneAmbientSkyColor = kBlue;
    Color sceneAmbientEquatorColor = kBlue;
    Color sceneAmbientGroundColor = kYellow;
    Color sceneDirectionalLightColor = kWhite;
    float sceneDirectionalLightIntensity = 1.0f;
    Color playerDirectionalLightColor = kWhite;
    float playerDirectionalLightIntensity = 1.0f;
    Color playerAmbientLightColor = kWhite;
    float playerAmbientLightIntensity = 1.0f;
    Color playerReflectionColor = kWhite;
    float playerReflectionIntensity = 1.0f;
    bool shadow = true;
    float shadowStrength = 1.0f;
    float shadowDistance = 50.0f;
    bool fog = true;
    Color fogColor = kYellow;
    Color LinearFogColor = kYellow;
    // 1 linear, 2 exponential, 3 exponential squared.
    int32_t fogMode = 1;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
};

// Pushes the environment's fog, sun direction and shadow distance to the renderer and the global shader
// values every frame.
class EnvironmentObject : public Component {
public:
    FERN_OBJECT(EnvironmentObject, Component)

    EnvironmentData data;
    // The light on the same object, when there is one.
    Ref<Light> directionalLight;

    bool Init() { return true; }
    void UpdateShader();

    void awake() override;
    void update() override { UpdateShader(); }
};

}  // namespace fern::host
