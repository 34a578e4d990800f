#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaderLibrary.h"
#include "engine/text/GlyphAtlas.h"

namespace fern {

// A framebuffer with a colour texture and a depth-stencil buffer: a render texture, or the device's screen.
struct GlTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depthStencil = 0;  // a texture, so image effects can read the depth a camera drew
    int width = 0;
    int height = 0;
};

// What the OpenGL device keeps on the GPU: textures of Texture2D objects (by instance id), render targets,
// the glyph atlas, the shader programs, and a material of its own for each built-in shader (what is drawn
// without a material).
class GlResources {
public:
    GlResources(const std::vector<std::filesystem::path>& shaderFolders, int maxTextureSize);
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    int maxTextureSize() const { return maxTextureSize_; }
    GlShaderLibrary& shaders() { return shaders_; }
    GlyphAtlas& glyphAtlas() { return atlas_; }

    void upload(const Texture2D& texture);
    void destroyTexture(int id);
    // The GL texture to sample for `texture`: uploaded on first use; white for null, a texture that is not
    // on the device, or one the device refused.
    GLuint textureFor(Texture* texture);
    GLuint whiteTexture() const { return white_; }
    // The glyph atlas's texture, uploaded again when its pixels changed.
    GLuint atlasTexture();

    // `colorFormat` is the colour texture's internal format (8-bit RGBA, or a float one for HDR images).
    bool createTarget(int id, int width, int height, bool depth, GLenum colorFormat = GL_RGBA8);
    void releaseTarget(int id);
    // Null when the target does not exist.
    GlTarget* target(int id);
    // The screen's framebuffer, resized to the given size.
    GlTarget& screen(int width, int height);
    GlTarget* existingScreen() { return screen_.framebuffer ? &screen_ : nullptr; }

    // The program for the material's shader and pass with its enabled keywords (and the global ones). A
    // missing or broken shader is reported once and drawn with `fallback`; null when even that fails.
    const GlProgram* program(const Material* material, const std::string& fallback, int pass = 0);
    // The program and the material whose values it reads: the given material, or when it is missing or its
    // shader cannot draw, the fallback's own material.
    const GlProgram* programAndMaterial(const Material*& material, const std::string& fallback, int pass = 0);
    // The material of a built-in shader, for what draws without one.
    Material* defaultMaterial(const std::string& shaderName);
    // Sets the program's uniforms from the material (and the global values): textures from texture unit
    // 0 on, the given main texture standing in for "_MainTex" when not 0.
    void applyUniforms(const GlProgram& program, const Material* material, GLuint mainTextureId, int mainWidth,
                       int mainHeight);
    // A texture already on the device by instance id (a render texture's colour, or an uploaded picture).
    bool findById(int id, GLuint& texture, int& width, int& height);
    // The depth the camera being drawn asked to hand its image effects ("_CameraDepthTexture"); 0: none.
    void setCameraDepth(GLuint depthTexture) { cameraDepth_ = depthTexture; }
    GLuint cameraDepth() const { return cameraDepth_; }
    // The same for "_CameraDepthNormalsTexture".
    void setCameraDepthNormals(GLuint texture) { cameraDepthNormals_ = texture; }

private:
    static void deleteTarget(GlTarget& target);
    bool makeTarget(GlTarget& target, int width, int height, bool depth, GLenum colorFormat = GL_RGBA8);
    void applySampling(GLuint id, const Texture& texture);

    struct Uploaded {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        int filter = -1;
        int wrap = -1;
    };
    int maxTextureSize_;
    GlShaderLibrary shaders_;
    GlyphAtlas atlas_;
    GLuint atlasId_ = 0;
    unsigned atlasRevision_ = 0;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    GLuint white_ = 0;
    GLuint cameraDepth_ = 0;
    GLuint cameraDepthNormals_ = 0;
    std::unordered_map<int, Uploaded> textures_;
    std::set<int> refused_;  // textures the device would not take (reported once)
    std::unordered_map<int, GlTarget> targets_;
    GlTarget screen_;
    std::set<std::string> reported_;  // shaders reported missing or broken
    std::map<std::string, std::unique_ptr<Shader>> fallbackShaders_;
    std::map<std::string, std::unique_ptr<Material>> defaultMaterials_;
};

}  // namespace fern
