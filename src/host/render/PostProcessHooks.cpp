/*
 * Links three components to image hooks on the camera of their own object. Enabling adds the hook;
 * disabling or destroying removes it. Each OnRenderImage either runs its effect or copies source
 * to destination, so the image still gets through when the post-processing component is missing or
 * disabled.
 */
#include "host/render/PostProcessHooks.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace fern::host {

namespace {

// The hook keeps a plain reference to self, so it must be removed before the component goes away;
// the destructors see to that. Without a camera the hook id stays 0.
template <class Hooked>
void attachImageHook(Hooked& self, Ref<Camera>& camera, int& hook, bool opaque) {
    camera = self.sceneObject()->template getComponent<Camera>();
    if (!camera) return;
    auto run = [&self](RenderTexture* s, RenderTexture* d) { self.OnRenderImage(s, d); };
    hook = opaque ? camera->addOpaqueImageHook(run) : camera->addRenderImageHook(run);
}

// Resetting both fields makes a second call harmless, as when onDisable is followed by the
// destructor. The opaque flag must match the one used to attach, because it selects which removal
// is called.
void detachImageHook(Ref<Camera>& camera, int& hook, bool opaque) {
    if (camera && hook != 0) {
        if (opaque)
            camera->removeOpaqueImageHook(hook);
        else
            camera->removeRenderImageHook(hook);
    }
    hook = 0;
    camera = nullptr;
}

}  // namespace

RiviveFinal::~RiviveFinal() {
    detachImageHook(m_camera, m_hook, false);
}
void RiviveFinal::onEnable() {
    attachImageHook(*this, m_camera, m_hook, false);
}
void RiviveFinal::onDisable() {
    detachImageHook(m_camera, m_hook, false);
}
void RiviveFinal::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    // Looked up on the same object at first use and then kept; the other two components rely on
    // the reference being assigned.
    if (!postProcess) postProcess = sceneObject()->getComponent<VirazoZuvoZizeded>();
    if (!postProcess || !postProcess->isActiveAndEnabled()) {
        Graphics::blit(source, destination);
        return;
    }
    postProcess->RenderImage(source, destination, false);
}

RiviveOpaque::~RiviveOpaque() {
    detachImageHook(m_camera, m_hook, true);
}
void RiviveOpaque::onEnable() {
    attachImageHook(*this, m_camera, m_hook, true);
}
void RiviveOpaque::onDisable() {
    detachImageHook(m_camera, m_hook, true);
}
void RiviveOpaque::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    VirazoZuvoZizeded* pp = postProcess.get();
    if (!pp || !pp->isActiveAndEnabled() || !pp->mMaterialOpaque) {
        Graphics::blit(source, destination);
        return;
    }
    // The lookup texture is created, then set, and only then does the blit draw with the opaque
    // material.
    pp->CreateLutTex();
    pp->SetLutTex();
    Graphics::blit(source, destination, pp->mMaterialOpaque.get(), 0);
}

BlitCamera::~BlitCamera() {
    detachImageHook(m_camera, m_hook, false);
}
void BlitCamera::onEnable() {
    attachImageHook(*this, m_camera, m_hook, false);
}
void BlitCamera::onDisable() {
    detachImageHook(m_camera, m_hook, false);
}
void BlitCamera::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (!postProcess || !postProcess->isActiveAndEnabled()) {
        Graphics::blit(source, destination);
        return;
    }
    postProcess->RenderImage(source, destination, true);
}

}  // namespace fern::host
