#pragma once

#include <set>
#include <string_view>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace fern {

// The device of headless runs and unit tests: it draws nothing, keeps track of the render targets that exist
// and records every camera pass, blit and GUI label in order, so tests can see what a frame would have drawn.
//
// Its capabilities are fixed, those of a modest OpenGL ES 3 phone, so behaviour never depends on the machine:
//   render texture formats: ARGB32, Depth, ARGBHalf, Shadowmap, RGB565, ARGB4444, ARGB1555, Default,
//     DefaultHDR, RHalf, RGHalf, R8, BGRA32, RG16 (float formats with 32-bit channels are not renderable)
//   texture formats: every uncompressed format plus ETC_RGB4 and ETC2_RGBA8 (no ASTC)
//   largest texture 4096, up to 4 MSAA samples, 4 render targets at once, image effects supported
class NullDevice : public RenderDevice {
public:
    enum class EventKind { Camera, Blit, GuiLabel, EndFrame, Clear, DrawMesh };
    struct Event {
        EventKind kind;
        size_t index;  // into passes(), blits(), guiLabels(), clears() or meshDraws()
    };

    std::string_view name() const override { return "null"; }

    bool createRenderTexture(const RenderTexture& texture) override;
    void releaseRenderTexture(const RenderTexture& texture) override;
    void uploadTexture(const Texture2D& texture) override;
    void destroyTexture(int textureId) override;

    void renderCamera(const CameraPass& pass) override;
    void blit(const BlitCommand& command) override;
    void clear(const ClearCommand& command) override;
    void drawMesh(const DrawMeshCommand& command) override;
    void drawGuiLabel(const GuiLabel& label) override;
    void endFrame() override;

    bool supportsRenderTextureFormat(RenderTextureFormat format) const override;
    bool supportsTextureFormat(TextureFormat format) const override;
    int maxTextureSize() const override { return 4096; }
    int maxAntiAliasing() const override { return 4; }
    int supportedRenderTargetCount() const override { return 4; }
    bool supportsImageEffects() const override { return true; }

    const std::vector<CameraPass>& passes() const { return passes_; }
    const std::vector<BlitCommand>& blits() const { return blits_; }
    const std::vector<GuiLabel>& guiLabels() const { return guiLabels_; }
    const std::vector<ClearCommand>& clears() const { return clears_; }
    const std::vector<DrawMeshCommand>& meshDraws() const { return meshDraws_; }
    // Passes, blits, GUI labels and frame ends in the order they happened.
    const std::vector<Event>& events() const { return events_; }
    int framesEnded() const { return framesEnded_; }
    int uploads() const { return uploads_; }
    // Render targets that exist on the device now.
    const std::set<int>& liveTargets() const { return liveTargets_; }
    void clearRecords();
    // Keeps only the records of the last frame drawn (each frame's records replace the last's): for long
    // headless runs, where nobody reads them and keeping every frame's would grow without end.
    void keepOnlyTheLastFrame() { lastFrameOnly_ = true; }

private:
    // Starts a frame's records: with lastFrameOnly_, the ones of the frame before go.
    void record();

    std::vector<CameraPass> passes_;
    std::vector<BlitCommand> blits_;
    std::vector<GuiLabel> guiLabels_;
    std::vector<ClearCommand> clears_;
    std::vector<DrawMeshCommand> meshDraws_;
    std::vector<Event> events_;
    std::set<int> liveTargets_;
    int framesEnded_ = 0;
    int uploads_ = 0;
    bool lastFrameOnly_ = false;
    bool frameEnded_ = false;
};

}  // namespace fern
