/*
 * Turns drawing calls into command structs and hands them to the current render system's device at
 * once. Each drawing function finds the system, checks its arguments, makes sure the render
 * textures involved exist, fills a command and submits it. A null render texture stands for the
 * screen: it becomes id 0 and takes the screen's size. The SystemInfo queries go to the same
 * device and answer false, 0 or an empty string when there is no render system.
 */
#include "engine/render/Graphics.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace fern {

namespace {
// Counts how deep the current call is nested in calls of the same drawing function.
struct NestingGuard {
    // The matching decrement sits in the destructor, so early returns restore the depth too.
    // Copying is deleted because a copy would decrement a second time.
    explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    int& depth_;
};
}  // namespace

bool Graphics::blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    RenderSystem* system = RenderSystem::current();
    if (!system) {
        Log::error("Graphics.Blit: no render device");
        return false;
    }
    // With two passes, -1, 0 and 1 are accepted while -2 and 2 are refused. Without a material the
    // pass is not checked, as it is replaced by -1 below.
    if (material && (pass < -1 || pass >= material->passCount())) {
        Log::error("Graphics.Blit: material '" + material->name() + "' has no pass " + std::to_string(pass));
        return false;
    }
    // A source that is not a render texture skips this step. Failure here returns false with no
    // message from this function.
    if (auto* rt = objectCast<RenderTexture>(source); rt && !rt->ensureCreated()) return false;
    if (destination && !destination->ensureCreated()) return false;
    // One command reused across calls keeps its shader name's storage: a warm frame chain allocates nothing
    // here. A device that blits from inside its own blit gets a fresh command instead.
    static BlitCommand reused;
    // Shared by all blit calls but separate from the counter in drawMesh, so a mesh draw made
    // inside a blit can still use its own reused command.
    static int depth = 0;
    BlitCommand fresh;
    BlitCommand& command = depth == 0 ? reused : fresh;
    // Must come after the command is chosen: counting first would make the outermost call see
    // depth 1 and never use the reused command.
    const NestingGuard nested(depth);
    // The reused command still holds the previous call's values, so every field below is written
    // even when it is zero or null.
    command.sourceId = source ? source->instanceId() : 0;
    command.source = source;
    command.destinationId = destination ? destination->instanceId() : 0;
    command.materialId = material ? material->instanceId() : 0;
    if (material && material->shader())
        command.shaderName.assign(material->shader()->name());
    else
        command.shaderName.clear();
    command.material = material;
    command.pass = material ? pass : -1;
    command.width = destination ? destination->width() : system->engine().screen().width();
    command.height = destination ? destination->height() : system->engine().screen().height();
    command.destinationFormat = destination ? destination->format() : RenderTextureFormat::Default;
    system->device().blit(command);
    return true;
}

// Does nothing, and logs nothing, without a render system or when the target cannot be created.
void Graphics::clearRenderTarget(RenderTexture* target, bool clearDepth, bool clearColor, Color color) {
    RenderSystem* system = RenderSystem::current();
    if (!system) return;
    if (target && !target->ensureCreated()) return;
    ClearCommand command;
    command.targetId = target ? target->instanceId() : 0;
    command.clearDepth = clearDepth;
    command.clearColor = clearColor;
    command.color = color;
    command.width = target ? target->width() : system->engine().screen().width();
    command.height = target ? target->height() : system->engine().screen().height();
    system->device().clear(command);
}

bool Graphics::drawMesh(const Mesh& mesh, Material& material, int pass,
                        std::span<RenderTexture* const> colorTargets, RenderTexture* depthTarget) {
    RenderSystem* system = RenderSystem::current();
    if (!system) {
        Log::error("Graphics.DrawMesh: no render device");
        return false;
    }
    if (!mesh.valid()) {
        Log::error("Graphics.DrawMesh: mesh '" + mesh.name() + "' has indices past its vertices");
        return false;
    }
    // Unlike blit, -1 is refused here: a mesh draw takes exactly one pass, so a material with two
    // passes accepts 0 and 1.
    if (pass < 0 || pass >= material.passCount()) {
        Log::error("Graphics.DrawMesh: material '" + material.name() + "' has no pass " + std::to_string(pass));
        return false;
    }
    // If the device supports 4 targets, lists of 1 to 4 pass, while 0 and 5 are refused.
    if (colorTargets.empty() || static_cast<int>(colorTargets.size()) > system->device().supportedRenderTargetCount()) {
        Log::error("Graphics.DrawMesh: " + std::to_string(colorTargets.size()) +
                   " colour targets asked, the device draws into 1 to " +
                   std::to_string(system->device().supportedRenderTargetCount()));
        return false;
    }
    // Same scheme as in blit: the outermost call reuses one command and its storage, and a nested
    // call gets a fresh one so it cannot overwrite the command the device is still reading.
    static DrawMeshCommand reused;
    static int depth = 0;
    DrawMeshCommand fresh;
    DrawMeshCommand& command = depth == 0 ? reused : fresh;
    const NestingGuard nested(depth);
    // The ids are appended below, so those of the previous call have to go first; clearing keeps
    // the vector's capacity.
    command.colorTargetIds.clear();
    for (RenderTexture* t : colorTargets) {
        // Leaving halfway through is harmless to the next call, which fills the command again from
        // the start, and the guard still lowers the depth.
        if (t && !t->ensureCreated()) return false;
        command.colorTargetIds.push_back(t ? t->instanceId() : 0);
    }
    if (depthTarget && !depthTarget->ensureCreated()) return false;
    command.depthTargetId = depthTarget ? depthTarget->instanceId() : 0;
    command.meshId = mesh.instanceId();
    command.meshName.assign(mesh.name());
    command.indexCount = static_cast<int>(mesh.indices.size());
    command.materialId = material.instanceId();
    if (material.shader())
        command.shaderName.assign(material.shader()->name());
    else
        command.shaderName.clear();
    command.pass = pass;
    // Borrowed from the caller. The reused command keeps these pointers after the call returns, so
    // they are meaningful only while the device is drawing.
    command.mesh = &mesh;
    command.material = &material;
    // The first colour target alone decides the size; the others are not compared with it. The
    // emptiness check above makes front() valid.
    RenderTexture* first = colorTargets.front();
    command.width = first ? first->width() : system->engine().screen().width();
    command.height = first ? first->height() : system->engine().screen().height();
    system->device().drawMesh(command);
    return true;
}

namespace {
// Looked up afresh for each query, so the answers follow the current render system. Null means
// there is none, and each caller has to test for it.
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
// Support for the Default format stands for render texture support as a whole.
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
    // Builds a string of its own, so the result does not depend on the device staying alive.
    return d ? std::string(d->name()) : std::string();
}

}  // namespace fern
