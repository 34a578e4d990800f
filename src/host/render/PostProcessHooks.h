#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class Camera;
class RenderTexture;
}  // namespace fern

namespace fern::host {

class VirazoZuvoZizeded;

// Runs the post-processing chain at the end of its camera's render (full-resolution mode).
class RiviveFinal : public Component {
public:
    FERN_OBJECT(RiviveFinal, Component)
    ~RiviveFinal() override;
    void onEnable() override;
    void onDisable() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    Ref<VirazoZuvoZizeded> postProcess;

private:
    Ref<Camera> m_camera;
    int m_hook = 0;
};

// Applies tone mapping and the colour lookup after opaque geometry, before transparent geometry.
class RiviveOpaque : public Component {
public:
    FERN_OBJECT(RiviveOpaque, Component)
    ~RiviveOpaque() override;
    void onEnable() override;
    void onDisable() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    Ref<VirazoZuvoZizeded> postProcess;

private:
    Ref<Camera> m_camera;
    int m_hook = 0;
};

// On the child camera of reduced-resolution mode: runs the chain on the parent's scene texture and so
// upscales it to the screen.
class BlitCamera : public Component {
public:
    FERN_OBJECT(BlitCamera, Component)
    ~BlitCamera() override;
    void onEnable() override;
    void onDisable() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    Ref<VirazoZuvoZizeded> postProcess;

private:
    Ref<Camera> m_camera;
    int m_hook = 0;
};

}  // namespace fern::host
