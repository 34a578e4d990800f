#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace fern::host {

class EngineManager;

// An emitter of air distortion (heat haze, shock waves): while one is active, the distortion camera's
// image goes through the distortion material.
class AirDistortion : public Component {
public:
    FERN_OBJECT(AirDistortion, Component)
    // After every per-frame update, so the flag holds when the cameras render.
    void lateUpdate() override;
};

// On the distortion camera: blits its image through "Hidden/Quarrow/PostProcess_AirDistortionExpand" in
// frames in which an emitter was active, else copies it unchanged.
class AirDistortionPostProcess : public Component {
public:
    FERN_OBJECT(AirDistortionPostProcess, Component)

    ~AirDistortionPostProcess() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // Hands the manager's distortion values to the material.
    void RefreshParameters(EngineManager& manager);

    static bool enable() { return mEnable; }
    static void setEnable(bool on) { mEnable = on; }
    static inline bool mEnable = false;

    Ref<EngineManager> engineManager;
    std::unique_ptr<Material> material;

private:
    Ref<Camera> m_camera;
    int m_hook = 0;
};

}  // namespace fern::host
