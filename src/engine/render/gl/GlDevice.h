#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/PngImage.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlDrawList.h"
#include "engine/render/gl/GlImageEffects.h"
#include "engine/render/gl/GlMultisample.h"
#include "engine/render/gl/GlResources.h"

namespace fern {

struct GlDeviceOptions {
    // Where the GLSL shader files are (read in order; the first file of a name wins).
    std::vector<std::filesystem::path> shaderFolders;
    // The largest texture side the device takes; 0: what the GPU allows.
    int maxTextureSize = 0;
};

// The OpenGL 3.3 core device. Each camera pass draws what the camera sees into its target (a render
// texture's framebuffer, or the device's screen framebuffer): the world's renderers, then the canvases
// that draw through that camera. Overlay canvases draw over the screen at the end of the frame, which is then
// presented (a window shows it; headless it stays for readback and screenshots). Geometry of equal state
// batches into one draw call; drawCallsLastFrame() counts them.
class GlDevice : public RenderDevice {
public:
    GlDevice(std::unique_ptr<GlContext> context, GlDeviceOptions options);
    ~GlDevice() override;

    // A device on a surfaceless EGL context; null with the reason in `error` where none can be made.
    static std::unique_ptr<GlDevice> createHeadless(GlDeviceOptions options, std::string* error = nullptr);

    std::string_view name() const override { return "gl"; }

    bool createRenderTexture(const RenderTexture& texture) override;
    void releaseRenderTexture(const RenderTexture& texture) override;
    void uploadTexture(const Texture2D& texture) override;
    void destroyTexture(int textureId) override;

    void renderCamera(const CameraPass& pass) override;
    void blit(const BlitCommand& command) override;
    // Image effects (GlDeviceImageEffects.cpp): clearing a target, and a mesh drawn with a material pass
    // into up to four colour targets at once.
    void clear(const ClearCommand& command) override;
    void drawMesh(const DrawMeshCommand& command) override;
    // Labels of the immediate-mode GUI draw over the overlays at the end of the frame, in the default font.
    void drawGuiLabel(const GuiLabel& label) override;
    void endFrame() override;

    bool readPixels(int targetId, PixelRect rect, std::vector<uint8_t>& rgba) override;
    int drawCallsLastFrame() const override { return lastFrameDrawCalls_; }
    void declareShaders(ShaderRegistry& shaders) override;
    bool supportsShader(std::string_view name) override;

    bool supportsRenderTextureFormat(RenderTextureFormat format) const override;
    bool supportsTextureFormat(TextureFormat format) const override;
    int maxTextureSize() const override { return resources_->maxTextureSize(); }
    int maxAntiAliasing() const override { return multisample_->maxSamples(); }
    int supportedRenderTargetCount() const override { return GlImageEffects::kMaxColorTargets; }
    bool supportsImageEffects() const override { return true; }

    // The last frame drawn on the screen (RGBA); false before the first frame.
    bool readScreen(PngImage& out);
    GlyphAtlas& glyphAtlas() { return resources_->glyphAtlas(); }
    const GlContext& context() const { return *context_; }
    // Draw calls since the frame began.
    int drawCallsThisFrame() const { return drawCalls_; }

private:
    void submit(const GlDrawList& list, const Matrix4x4& viewProjection);
    void applyState(const GlDrawState& state, const Matrix4x4& viewProjection);
    GlTarget* bindTarget(int targetId);
    void drawOverlays();
    // The camera's depth-normals texture from the depth it drew into `target` (GlDeviceImageEffects.cpp).
    void drawDepthNormals(const CameraPass& pass, const GlTarget& target);
    void drawGuiLabels();

    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlResources> resources_;
    std::unique_ptr<GlMultisample> multisample_;  // render textures with anti-aliasing
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint channelBuffer_ = 0;  // the extra channels of UI mesh effects, attributes 3 to 7
    GlDrawList list_;                // a camera's world, in its sorted order
    GlDrawList canvasList_{true};    // a canvas, batches joined where nothing overlaps
    std::vector<uint32_t> indices_;  // what the batches of a list hand to the index buffer
    std::vector<GuiLabel> guiLabels_;  // this frame's
    GlImageEffects effects_;
    int drawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;
    bool screenDrawn_ = false;  // this frame
    int framesEnded_ = 0;       // frames that drew the screen
};

}  // namespace fern
