#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class Camera;
class Material;
class RenderTexture;
class Shader;
}  // namespace fern

namespace fern::host {

// A full-screen blur of its camera's image (the UI camera behind a modal panel): a down-sampling pass, then
// BlurIterations rounds of two blur passes, each round spreading the taps a little further. The shared
// statics mirror the settings so that scripts can tune every blur at once.
class RapidBlurEffect : public Component {
public:
    FERN_OBJECT(RapidBlurEffect, Component)

    static constexpr const char* kShaderName = "Shop/CardDraw/RapidBlurEffect";
    static constexpr const char* kDownSampleValue = "_DownSampleValue";
    // Halving more often than this leaves a one-pixel image; larger settings are taken as this.
    static constexpr int kMaxDownSample = 12;

    static inline int ChangeValue = 2;
    static inline float ChangeValue2 = 3.0f;
    static inline int ChangeValue3 = 3;

    RapidBlurEffect();
    ~RapidBlurEffect() override;

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    // The effect itself: `source` blurred into `destination` (null: the screen).
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    // Made from the shader on first use; null before that and while disabled.
    Material* material() const { return m_material.get(); }

    int DownSampleNum = 2;
    float BlurSpreadSize = 3.0f;
    int BlurIterations = 3;

private:
    Material* ensureMaterial();
    void releaseMaterial();

    Ref<Shader> m_shader;
    std::unique_ptr<Material> m_material;
    Ref<Camera> m_camera;
    int m_hook = 0;
};

}  // namespace fern::host
