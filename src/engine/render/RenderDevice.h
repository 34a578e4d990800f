#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTextureFormat.h"

namespace fern {

class Material;
class Mesh;
class RenderTexture;
class ShaderRegistry;
class Texture;
class Texture2D;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A viewport in pixels of the target (origin bottom-left).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// What a device needs to draw one camera's view into its target.
struct CameraPass {
    int cameraId = 0;
    std::string cameraName;
    int targetId = 0;  // instance id of the render texture, 0 for the screen
    std::string targetName;
    PixelRect viewport;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    int cullingMask = -1;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    int depthTextureMode = 0;  // Camera::kDepth / kDepthNormals: what the camera's image effects read
};

// A full-target copy of `source` into `destination` through a material pass (no material: a plain copy).
struct BlitCommand {
    int sourceId = 0;       // 0: nothing bound as the source
    Texture* source = nullptr;  // valid during the call only
    int destinationId = 0;  // 0: the screen
    int materialId = 0;     // 0: the built-in copy
    std::string shaderName;
    const Material* material = nullptr;  // valid during the call only
    int pass = -1;  // -1: every pass of the material in turn
    int width = 0;  // the size drawn: the destination's, or the screen's
    int height = 0;
    RenderTextureFormat destinationFormat = RenderTextureFormat::Default;  // Default for the screen
};

// Clears a render target (0: the screen) to a colour and/or the far depth.
struct ClearCommand {
    int targetId = 0;
    bool clearDepth = false;
    bool clearColor = false;
    Color color;
    int width = 0;
    int height = 0;
};

// Draws a mesh's triangles with a material pass into one or more colour targets at once (multiple render
// targets) and an optional depth target; the mesh's positions are taken as clip-space coordinates.
struct DrawMeshCommand {
    std::vector<int> colorTargetIds;  // 0: the screen
    int depthTargetId = 0;            // 0: the colour target's own depth
    int meshId = 0;
    std::string meshName;
    int indexCount = 0;
    int materialId = 0;
    std::string shaderName;
    int pass = 0;
    int width = 0;  // the size of the first colour target
    int height = 0;
    const Mesh* mesh = nullptr;          // valid during the call only
    const Material* material = nullptr;  // valid during the call only
};

// A text label of the immediate-mode GUI. The rect is in screen pixels from the top-left corner.
struct GuiLabel {
    Rect rect;
    std::string text;
};

// The graphics back end. Render objects (textures, materials, cameras) keep their own state; a device only
// mirrors what it needs to draw and answers what the hardware supports.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual std::string_view name() const = 0;

    // Render targets: false when the device cannot make one of this kind (the texture says why in the log).
    virtual bool createRenderTexture(const RenderTexture& texture) = 0;
    virtual void releaseRenderTexture(const RenderTexture& texture) = 0;
    // A texture's pixels changed (Texture2D::apply).
    virtual void uploadTexture(const Texture2D& texture) = 0;
    virtual void destroyTexture(int textureId) = 0;

    virtual void renderCamera(const CameraPass& pass) = 0;
    virtual void blit(const BlitCommand& command) = 0;
    virtual void clear(const ClearCommand& /*command*/) {}
    virtual void drawMesh(const DrawMeshCommand& /*command*/) {}
    // Draws a label of the immediate-mode GUI over the frame (the GUI pass runs after every camera).
    virtual void drawGuiLabel(const GuiLabel& /*label*/) {}
    // Called once a frame after every camera rendered.
    virtual void endFrame() {}

    // Reads a rectangle of a render target (0: the screen) as RGBA bytes, rows from the bottom one up. False
    // where the device keeps no pixels (it draws nothing) or the target does not exist on it.
    virtual bool readPixels(int /*targetId*/, PixelRect /*rect*/, std::vector<uint8_t>& /*rgba*/) { return false; }
    // Draw calls made in the last frame that ended (0 on a device that draws nothing).
    virtual int drawCallsLastFrame() const { return 0; }

    // Declares the shaders the device brings (by name) that the registry does not know yet; called once when
    // the render system starts.
    virtual void declareShaders(ShaderRegistry& /*shaders*/) {}
    // Whether the device can draw with the shader of that name.
    virtual bool supportsShader(std::string_view /*name*/) { return true; }

    virtual bool supportsRenderTextureFormat(RenderTextureFormat format) const = 0;
    virtual bool supportsTextureFormat(TextureFormat format) const = 0;
    virtual int maxTextureSize() const = 0;
    virtual int maxAntiAliasing() const = 0;
    virtual int supportedRenderTargetCount() const = 0;
    virtual bool supportsImageEffects() const = 0;
};

}  // namespace fern
