#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTextureFormat.h"
#include "engine/render/Texture.h"

namespace fern {

class Camera;
class Material;
class Mesh;

// Where a recorded command reads or draws: the camera's image at the point the buffer runs, the target that
// was last made active in the buffer, a temporary the buffer asked for by name, or a texture.
struct RenderTargetIdentifier {
    enum class Kind { CameraTarget, CurrentActive, Temporary, Texture };
    Kind kind = Kind::CameraTarget;
    std::string name;     // Temporary
    Ref<Texture> texture;  // Texture

    static RenderTargetIdentifier cameraTarget() { return {}; }
    static RenderTargetIdentifier currentActive() { return make(Kind::CurrentActive); }
    static RenderTargetIdentifier temporary(std::string_view name) {
        RenderTargetIdentifier id = make(Kind::Temporary);
        id.name = name;
        return id;
    }
    static RenderTargetIdentifier of(Texture* texture) {
        RenderTargetIdentifier id = make(Kind::Texture);
        id.texture = texture;
        return id;
    }
    static RenderTargetIdentifier make(Kind kind) {
        RenderTargetIdentifier id;
        id.kind = kind;
        return id;
    }
};

// The points of a camera's render at which attached command buffers run, in this order.
enum class CameraEvent {
    AfterDepthTexture = 2,
    AfterImageEffectsOpaque = 15,
};

// A list of rendering commands recorded once and run by a camera at an event each time it renders (or run
// at once with execute). Temporaries asked for by name are on loan from the render system's pool for the
// run; whatever the buffer forgot to release is returned when the run ends.
class CommandBuffer : public Object {
public:
    FERN_OBJECT(CommandBuffer, Object)

    struct Command {
        enum class Op { GetTemporary, ReleaseTemporary, SetRenderTarget, Clear, Blit, SetGlobalTexture, DrawMesh };
        Op op = Op::Blit;
        std::string name;  // temporary or global texture name
        int width = 0, height = 0, depthBits = 0;
        FilterMode filter = FilterMode::Point;
        RenderTextureFormat format = RenderTextureFormat::Default;
        std::vector<RenderTargetIdentifier> targets;  // Blit: source, destination; SetRenderTarget: colours
        RenderTargetIdentifier depth;                   // SetRenderTarget with a separate depth target
        bool separateDepth = false;
        Ref<Material> material;
        Ref<Mesh> mesh;
        int pass = -1;
        bool clearDepth = false, clearColor = false;
        Color color;
    };

    explicit CommandBuffer(std::string name = {}) : Object(std::move(name)) {}

    void clear() { commands_.clear(); }
    const std::vector<Command>& commands() const { return commands_; }

    void getTemporaryRT(std::string_view name, int width, int height, int depthBits, FilterMode filter,
                        RenderTextureFormat format);
    void releaseTemporaryRT(std::string_view name);
    void setRenderTarget(RenderTargetIdentifier target);
    // Several colour targets at once with a separate depth target.
    void setRenderTarget(std::vector<RenderTargetIdentifier> colors, RenderTargetIdentifier depth);
    void clearRenderTarget(bool clearDepth, bool clearColor, Color color);
    void blit(RenderTargetIdentifier source, RenderTargetIdentifier destination, Material* material = nullptr,
              int pass = -1);
    void setGlobalTexture(std::string_view name, RenderTargetIdentifier texture);
    // Draws the mesh into the active targets.
    void drawMesh(Mesh* mesh, Material* material, int pass);

    // Runs the commands on the current render system with `cameraImage` as the camera target (null: the
    // screen).
    void execute(RenderTexture* cameraImage) const;

private:
    std::vector<Command> commands_;
};

}  // namespace fern
