/*
 * Stands in for a graphics device by recording what it is told to draw. Each drawing call appends
 * its command to a list of its own kind and an event to a shared timeline, which keeps the order
 * across kinds. Texture calls just update a set of live target ids or a counter and add no event.
 */
#include "engine/render/NullDevice.h"

#include "engine/render/Texture.h"

namespace fern {

bool NullDevice::createRenderTexture(const RenderTexture& texture) {
    if (!supportsRenderTextureFormat(texture.format())) return false;
    // A side of 4096 passes and 4097 fails; a refused texture is not added to the live set.
    if (texture.width() > maxTextureSize() || texture.height() > maxTextureSize()) return false;
    liveTargets_.insert(texture.instanceId());
    return true;
}

void NullDevice::releaseRenderTexture(const RenderTexture& texture) {
    liveTargets_.erase(texture.instanceId());
}

void NullDevice::uploadTexture(const Texture2D&) {
    ++uploads_;
}

void NullDevice::destroyTexture(int textureId) {
    // Erasing an id that is not in the set does nothing, so ordinary textures may come through
    // here too.
    liveTargets_.erase(textureId);
}

void NullDevice::renderCamera(const CameraPass& pass) {
    // record() must run before the index is taken, because it may empty the lists. The event then
    // stores the list size before the push, which is the new entry's position: the third pass gets
    // index 2.
    record();
    events_.push_back({EventKind::Camera, passes_.size()});
    passes_.push_back(pass);
}

void NullDevice::blit(const BlitCommand& command) {
    record();
    events_.push_back({EventKind::Blit, blits_.size()});
    blits_.push_back(command);
}

void NullDevice::clear(const ClearCommand& command) {
    record();
    events_.push_back({EventKind::Clear, clears_.size()});
    clears_.push_back(command);
}

void NullDevice::drawMesh(const DrawMeshCommand& command) {
    record();
    events_.push_back({EventKind::DrawMesh, meshDraws_.size()});
    meshDraws_.push_back(command);
}

void NullDevice::drawGuiLabel(const GuiLabel& label) {
    record();
    events_.push_back({EventKind::GuiLabel, guiLabels_.size()});
    guiLabels_.push_back(label);
}

void NullDevice::endFrame() {
    // Called here as well, so a frame that drew nothing still replaces the records of the one
    // before.
    record();
    // For this kind the index is the frame's number counted from 0, not a position in a list.
    events_.push_back({EventKind::EndFrame, static_cast<size_t>(framesEnded_)});
    ++framesEnded_;
    frameEnded_ = true;
}

void NullDevice::record() {
    // Old records go at the first call of the next frame rather than in endFrame(), which leaves a
    // finished frame readable in between.
    if (!frameEnded_) return;
    frameEnded_ = false;
    if (lastFrameOnly_) clearRecords();
}

bool NullDevice::supportsRenderTextureFormat(RenderTextureFormat format) const {
    switch (format) {
        case RenderTextureFormat::ARGB32:
        case RenderTextureFormat::Depth:
        case RenderTextureFormat::ARGBHalf:
        case RenderTextureFormat::Shadowmap:
        case RenderTextureFormat::RGB565:
        case RenderTextureFormat::ARGB4444:
        case RenderTextureFormat::ARGB1555:
        case RenderTextureFormat::Default:
        case RenderTextureFormat::DefaultHDR:
        case RenderTextureFormat::RHalf:
        case RenderTextureFormat::RGHalf:
        case RenderTextureFormat::R8:
        case RenderTextureFormat::BGRA32:
        case RenderTextureFormat::RG16:
            return true;
        default:
            return false;
    }
}

bool NullDevice::supportsTextureFormat(TextureFormat format) const {
    if (format == TextureFormat::ASTC_4x4) return false;
    return isKnownFormat(format);
}

// The live targets and the upload and frame counters survive, so frame numbers in later events
// continue from where they were.
void NullDevice::clearRecords() {
    passes_.clear();
    blits_.clear();
    guiLabels_.clear();
    clears_.clear();
    meshDraws_.clear();
    events_.clear();
}

}  // namespace fern
