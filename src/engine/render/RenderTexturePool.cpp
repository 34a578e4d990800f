/*
 * Lends out render textures and takes them back, trying idle entries of the same description
 * before making a new texture. A successful get leaves the entry in use, release makes it idle and
 * stamps it with the current frame, and endFrame advances that frame and frees entries that have
 * stayed idle too long.
 */
#include "engine/render/RenderTexturePool.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace fern {

RenderTexturePool::~RenderTexturePool() {
    clear();
}

RenderTexture* RenderTexturePool::get(int width, int height, int depthBits, RenderTextureFormat format,
                                      int antiAliasing) {
    for (Entry& e : entries_) {
        RenderTexture& t = *e.texture;
        if (!e.inUse && t.width() == width && t.height() == height && t.depth() == depthBits &&
            t.format() == format && t.antiAliasing() == antiAliasing) {
            e.inUse = true;
            if (!t.ensureCreated()) return nullptr;
            return &t;
        }
    }
    auto texture = std::make_unique<RenderTexture>(width, height, depthBits, format,
                                                   "TempBuffer " + std::to_string(++nextName_));
    if (antiAliasing != 1 && !texture->setAntiAliasing(antiAliasing)) return nullptr;
    if (!texture->create()) return nullptr;
    // Only a texture that was created enters the pool. The entry holds it by pointer, so the
    // address lent out stays valid when entries_ grows.
    entries_.push_back({std::move(texture), true, frame_});
    return entries_.back().texture.get();
}

bool RenderTexturePool::release(RenderTexture* texture) {
    if (!texture) return false;
    for (Entry& e : entries_) {
        if (e.texture.get() != texture) continue;
        if (!e.inUse) {
            Log::warning("RenderTexture '" + texture->name() + "' released twice");
            return false;
        }
        e.inUse = false;
        e.releasedFrame = frame_;
        return true;
    }
    Log::warning("RenderTexture '" + texture->name() + "' is not a temporary texture");
    return false;
}

void RenderTexturePool::endFrame() {
    // A texture released at frame 5 survives the calls that reach 6 and 7 and goes at 8, since 8 -
    // 5 = kExpiryFrames.
    ++frame_;
    std::erase_if(entries_,
                  [this](const Entry& e) { return !e.inUse && frame_ - e.releasedFrame >= kExpiryFrames; });
}

void RenderTexturePool::clear() {
    entries_.clear();
}

size_t RenderTexturePool::inUse() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.inUse; }));
}

}  // namespace fern
