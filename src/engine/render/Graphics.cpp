#include "engine/render/Graphics.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace fern {

bool Graphics::blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    RenderSystem* system = RenderSystem::current();
    if (!system) {
        Log::error("Graphics.Blit: no render device");
        return false;
    }
    if (material && (pass < -1 || pass >= material->passCount())) {
        Log::error("Graphics.Blit: material '" + material->name() + "' has no pass " + std::to_string(pass));
        return false;
    }
    if (auto* rt = objectCast<RenderTexture>(source); rt && !rt->ensureCreated()) return false;
    if (destination && !destination->ensureCreated()) return false;
    BlitCommand command;
    command.sourceId = source ? source->instanceId() : 0;
    command.source = source;
    command.destinationId = destination ? destination->instanceId() : 0;
    command.materialId = material ? material->instanceId() : 0;
    command.shaderName = material && material->shader() ? material->shader()->name() : std::string();
    command.material = material;
    command.pass = material ? pass : -1;
    command.width = destination ? destination->width() : system->engine().screen().width();
    command.height = destination ? destination->height() : system->engine().screen().height();
    system->device().blit(command);
    return true;
}

namespace {
RenderDevice* device() {
    RenderSystem* system = RenderSystem::current();
    return system ? &system->device() : nullptr;
}
}  // namespace

bool SystemInfo::supportsRenderTextureFormat(RenderTextureFormat format) {
    RenderDevice* d = device();
    return d && d->supportsRenderTextureFormat(format);
}
bool SystemInfo::supportsTextureFormat(TextureFormat format) {
    RenderDevice* d = device();
    return d && d->supportsTextureFormat(format);
}
bool SystemInfo::supportsImageEffects() {
    RenderDevice* d = device();
    return d && d->supportsImageEffects();
}
bool SystemInfo::supportsRenderTextures() {
    return supportsRenderTextureFormat(RenderTextureFormat::Default);
}
int SystemInfo::maxTextureSize() {
    RenderDevice* d = device();
    return d ? d->maxTextureSize() : 0;
}
int SystemInfo::supportedRenderTargetCount() {
    RenderDevice* d = device();
    return d ? d->supportedRenderTargetCount() : 0;
}
int SystemInfo::maxAntiAliasing() {
    RenderDevice* d = device();
    return d ? d->maxAntiAliasing() : 0;
}
std::string SystemInfo::graphicsDeviceName() {
    RenderDevice* d = device();
    return d ? std::string(d->name()) : std::string();
}

}  // namespace fern
