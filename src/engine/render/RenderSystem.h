#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderGlobals.h"

namespace fern {

class Engine;

// Rendering for one engine: the device, the shaders, global shader state, the temporary texture pool, the
// quality settings, and the render objects made for scripts (materials, textures), which it owns until they
// are destroyed or it shuts down. Once a frame, in the engine's render phase, every enabled camera renders
// in depth order. One render system is current at a time (Shader::find, Graphics::blit use it); create it
// after its engine and destroy it before.
class RenderSystem {
public:
    explicit RenderSystem(Engine& engine, std::unique_ptr<RenderDevice> device = nullptr);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* current();
    // Tells render systems apart (a later one may reuse an earlier one's address).
    unsigned serial() const { return serial_; }

    Engine& engine() const { return *engine_; }
    RenderDevice& device() const { return *device_; }
    ShaderRegistry& shaders() { return shaders_; }
    ShaderGlobals& shaderGlobals() { return globals_; }
    RenderTexturePool& temporaries() { return temporaries_; }
    QualitySettings& quality() { return quality_; }

    // Takes ownership of a render object made for scripts or game code.
    template <class T>
    T* adopt(std::unique_ptr<T> object) {
        T* raw = object.get();
        owned_.push_back(std::move(object));
        return raw;
    }
    // Frees an adopted object now; false when this system does not own it.
    bool destroy(Object* object);

    // What the engine's render phase calls: every camera, the immediate-mode GUI pass (components' onGui),
    // then the end of the device's frame.
    void renderFrame();
    // True while the components draw their immediate-mode GUI.
    bool inGuiPass() const { return inGuiPass_; }
    int framesRendered() const { return framesRendered_; }

private:
    Engine* engine_;
    std::unique_ptr<RenderDevice> device_;
    unsigned serial_;
    RenderSystem* previous_;
    int callbackId_ = 0;
    int framesRendered_ = 0;
    bool inGuiPass_ = false;
    ShaderRegistry shaders_;
    ShaderGlobals globals_;
    QualitySettings quality_;
    RenderTexturePool temporaries_;
    std::vector<std::unique_ptr<Object>> owned_;
};

}  // namespace fern
