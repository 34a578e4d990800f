#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SkeletonData.h"
#include "engine/render/TextureResources.h"

namespace fern {
namespace {

RenderSystem* currentSystem = nullptr;
unsigned nextSerial = 1;

}  // namespace

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderDevice> device)
    : engine_(&engine),
      device_(device ? std::move(device) : std::make_unique<NullDevice>()),
      serial_(nextSerial++),
      previous_(currentSystem) {
    currentSystem = this;
    registerRenderComponents();
    // Skeleton data files among the built-in resources: Resources::load("hero") finds hero.skeleton.json.
    engine.resources().addLoader(&loadSkeletonDataResource);
    // Pictures among them: Resources::load<Texture2D>("BgTextures/map1") finds BgTextures/map1.png.
    addTextureResources(engine.resources());
    registerBuiltinShaders(shaders_);
    device_->declareShaders(shaders_);
    callbackId_ = engine.addRenderCallback([this] { renderFrame(); }, 0, "rendering");
}

RenderSystem::~RenderSystem() {
    engine_->removeRenderCallback(callbackId_);
    // Textures give their device side back while this system is still current.
    temporaries_.clear();
    while (!owned_.empty()) {
        std::unique_ptr<Object> last = std::move(owned_.back());
        owned_.pop_back();
        releaseObject(*last);
    }
    currentSystem = previous_;
}

RenderSystem* RenderSystem::current() {
    return currentSystem;
}

bool RenderSystem::destroy(Object* object) {
    auto it =
        std::find_if(owned_.begin(), owned_.end(), [object](const auto& o) { return o.get() == object; });
    if (it == owned_.end()) return false;
    std::unique_ptr<Object> doomed = std::move(*it);
    owned_.erase(it);
    releaseObject(*doomed);
    return true;
}

void RenderSystem::renderFrame() {
    for (const Ref<Camera>& camera : Camera::allCameraRefs())
        if (camera.alive()) camera->render();
    // The immediate-mode GUI draws over what the cameras drew, before the frame ends.
    inGuiPass_ = true;
    engine_->world().runGui();
    inGuiPass_ = false;
    device_->endFrame();
    temporaries_.endFrame();
    ++framesRendered_;
}

}  // namespace fern
