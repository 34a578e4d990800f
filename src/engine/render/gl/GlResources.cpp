/*
 * Owns the GL side of what the renderer draws with: uploaded textures, render targets, the atlas
 * texture, and default materials for fallback shaders. Textures and targets are found by instance
 * id, and whatever cannot be supplied resolves to a white texel, so a draw still has something to
 * sample. Before a draw, a program is chosen together with the material that feeds it, and the
 * program's uniforms are then filled from that material. Uploads, sampling changes and target
 * creation all alter the current GL bindings. The destructor deletes GL objects, so it needs the
 * context still current.
 */
#include "engine/render/gl/GlResources.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace fern {

namespace {

// The arguments glTexImage2D needs for one texture format, and the bytes one pixel takes.
struct PixelLayout {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    int bytes;
};

// How a texture format's bytes go to GL; false for formats kept without pixels or not uploaded.
bool layoutOf(TextureFormat format, PixelLayout& out) {
    switch (format) {
        case TextureFormat::RGBA32: out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4}; return true;
        case TextureFormat::RGB24: out = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3}; return true;
        // Only the client format differs from RGBA32: GL swaps red and blue while uploading, so
        // shaders sample both alike.
        case TextureFormat::BGRA32: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4}; return true;
        case TextureFormat::R8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1}; return true;
        case TextureFormat::Alpha8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1}; return true;
        default: return false;
    }
}

// Returns with the new texture bound, which callers rely on to specify its image right away. The
// linear minifying filter matters: GL's default one expects mipmaps, and without them the texture
// would be incomplete.
GLuint makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

GlResources::GlResources(const std::vector<std::filesystem::path>& shaderFolders, int maxTextureSize)
    : maxTextureSize_(maxTextureSize), shaders_(shaderFolders) {
    white_ = makeTexture();
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

GlResources::~GlResources() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : targets_) deleteTarget(t);
    deleteTarget(screen_);
    if (atlasId_) glDeleteTextures(1, &atlasId_);
    glDeleteTextures(1, &white_);
    // Materials are released before the shaders, as each was constructed with a pointer to its
    // shader.
    for (auto& [name, m] : defaultMaterials_) releaseObject(*m);
    defaultMaterials_.clear();
    for (auto& [name, s] : fallbackShaders_) releaseObject(*s);
}

void GlResources::upload(const Texture2D& texture) {
    const int id = texture.instanceId();
    PixelLayout layout{};
    if (texture.width() > maxTextureSize_ || texture.height() > maxTextureSize_) {
        // insert() reports whether the id is new, so a texture applied again and again logs its
        // refusal once.
        if (refused_.insert(id).second)
            Log::error("Texture2D '" + texture.name() + "': " + std::to_string(texture.width()) + "x" +
                       std::to_string(texture.height()) + " is larger than the gl device allows (" +
                       std::to_string(maxTextureSize_) + "), drawn white");
        destroyTexture(id);
        // destroyTexture() has just erased the id from refused_, so it is put back; otherwise
        // textureFor() would apply the texture again at each lookup.
        refused_.insert(id);
        return;
    }
    if (!layoutOf(texture.format(), layout) || texture.pixels().empty()) {
        if (refused_.insert(id).second)
            Log::error("Texture2D '" + texture.name() + "': the gl device does not upload format " +
                       std::to_string(int(texture.format())) + ", drawn white");
        return;
    }
    // A successful upload lifts an earlier refusal, and a later one will be logged again.
    refused_.erase(id);
    Uploaded& entry = textures_[id];
    // A texture applied before keeps its GL name, so only its image is specified anew.
    if (!entry.id) entry.id = makeTexture();
    glBindTexture(GL_TEXTURE_2D, entry.id);
    // Rows are tightly packed. An RGB24 image 3 pixels wide has 9 bytes a row, but GL's default
    // alignment of 4 would step 12 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.internalFormat), texture.width(), texture.height(), 0,
                 layout.format, layout.type, texture.pixels().data());
    if (texture.format() == TextureFormat::Alpha8) {
        // An alpha-only texture reads as white with that alpha, as shaders expect of it.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    entry.width = texture.width();
    entry.height = texture.height();
    // -1 marks the sampling as not yet set, so the next textureFor() finds a difference and
    // applies the texture's filter and wrap modes.
    entry.filter = entry.wrap = -1;
}

void GlResources::destroyTexture(int id) {
    refused_.erase(id);
    if (auto it = textures_.find(id); it != textures_.end()) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
}

// Binds the texture on whichever unit is active and leaves it there. Every filter mode but Point
// becomes linear, and every wrap mode but Clamp and Mirror repeats.
void GlResources::applySampling(GLuint id, const Texture& texture) {
    const GLint filter = texture.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = GL_REPEAT;
    if (texture.wrapMode() == TextureWrapMode::Clamp) wrap = GL_CLAMP_TO_EDGE;
    if (texture.wrapMode() == TextureWrapMode::Mirror) wrap = GL_MIRRORED_REPEAT;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Turns an engine texture into a GL name that can be bound, uploading it on first use if need be.
// A null texture, a render texture without a target and a refused picture all give the white
// texture, so the result is never 0 while white_ exists.
GLuint GlResources::textureFor(Texture* texture) {
    if (!texture) return white_;
    if (auto* rt = objectCast<RenderTexture>(texture)) {
        GlTarget* t = rt->isCreated() ? target(rt->instanceId()) : nullptr;
        if (!t) return white_;
        // Sampling is set on each lookup here, whereas pictures below remember their last modes
        // and skip the GL calls when nothing changed.
        applySampling(t->color, *rt);
        return t->color;
    }
    auto* picture = objectCast<Texture2D>(texture);
    if (!picture || refused_.count(picture->instanceId())) return white_;
    auto it = textures_.find(picture->instanceId());
    if (it == textures_.end()) {
        // Never applied under this device: apply() hands it over, and its destruction frees it again.
        picture->apply();
        // Looked up afresh because the upload adds an entry the earlier iterator does not know of.
        // There may still be none, as when upload() refused the texture.
        it = textures_.find(picture->instanceId());
        if (it == textures_.end()) return white_;
    }
    Uploaded& entry = it->second;
    if (entry.filter != int(texture->filterMode()) || entry.wrap != int(texture->wrapMode())) {
        applySampling(entry.id, *texture);
        entry.filter = int(texture->filterMode());
        entry.wrap = int(texture->wrapMode());
    }
    return entry.id;
}

GLuint GlResources::atlasTexture() {
    if (!atlasId_) atlasId_ = makeTexture();
    // The revision tells whether the atlas pixels changed since the last upload; if not, the
    // texture is returned without touching any binding.
    if (atlasRevision_ != atlas_.revision()) {
        glBindTexture(GL_TEXTURE_2D, atlasId_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // New storage is needed only when the atlas changes size; otherwise the pixels are
        // replaced within the existing storage.
        if (atlasWidth_ != atlas_.width() || atlasHeight_ != atlas_.height()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas_.pixels().data());
            atlasWidth_ = atlas_.width();
            atlasHeight_ = atlas_.height();
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas_.width(), atlas_.height(), GL_RED, GL_UNSIGNED_BYTE,
                            atlas_.pixels().data());
        }
        atlasRevision_ = atlas_.revision();
    }
    return atlasId_;
}

// Resetting the struct clears its names, so a second call deletes nothing and screen() can tell
// that it has to build a new target.
void GlResources::deleteTarget(GlTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color) glDeleteTextures(1, &target.color);
    if (target.depthStencil) glDeleteTextures(1, &target.depthStencil);
    target = GlTarget{};
}

// Builds colour and depth-stencil textures and attaches them to a new framebuffer, which stays
// bound on success. It overwrites the names in `target`, so a caller must have deleted an earlier
// target first.
bool GlResources::makeTarget(GlTarget& target, int width, int height, bool depth, GLenum colorFormat) {
    target.width = width;
    target.height = height;
    target.color = makeTexture();
    // Single-channel formats take GL_RED as client format and the rest GL_RGBA. With null data no
    // pixels are read, but GL still checks that the format and type are a legal pair.
    const bool single = colorFormat == GL_R8 || colorFormat == GL_R16F || colorFormat == GL_R32F;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), width, height, 0, single ? GL_RED : GL_RGBA,
                 colorFormat == GL_RGBA8 || colorFormat == GL_R8 ? GL_UNSIGNED_BYTE : GL_FLOAT, nullptr);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    // Canvases mask with the stencil, so every target has one, with or without depth asked for.
    (void)depth;
    // A texture rather than a renderbuffer, so GlImageEffects::bindTargets() can attach it to its
    // own framebuffer. makeTexture() sets linear filtering, which is then replaced by nearest.
    target.depthStencil = makeTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                 nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, target.depthStencil, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A failed target gives back its objects here, so callers have nothing to clean up.
    if (!complete) deleteTarget(target);
    return complete;
}

bool GlResources::createTarget(int id, int width, int height, bool depth, GLenum colorFormat) {
    // Checked before the release: a size out of range leaves an existing target of this id in
    // place, while a failure further down leaves none.
    if (width < 1 || height < 1 || width > maxTextureSize_ || height > maxTextureSize_) return false;
    releaseTarget(id);
    GlTarget target;
    if (!makeTarget(target, width, height, depth, colorFormat)) return false;
    targets_[id] = target;
    return true;
}

void GlResources::releaseTarget(int id) {
    if (auto it = targets_.find(id); it != targets_.end()) {
        deleteTarget(it->second);
        targets_.erase(it);
    }
}

// The pointer refers to the entry in targets_, so it must not be kept across releaseTarget() or
// createTarget() of the same id.
GlTarget* GlResources::target(int id) {
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : &it->second;
}

GlTarget& GlResources::screen(int width, int height) {
    // Clamped before the comparison below. With a limit of 4096, a request for 5000 becomes 4096
    // and matches the existing screen, rather than rebuilding it on each call. A size of 0 becomes
    // 1.
    width = std::clamp(width, 1, maxTextureSize_);
    height = std::clamp(height, 1, maxTextureSize_);
    if (screen_.framebuffer && (screen_.width != width || screen_.height != height)) deleteTarget(screen_);
    // After a failure the framebuffer name is 0, so the next call tries again.
    if (!screen_.framebuffer && !makeTarget(screen_, width, height, true))
        Log::error("gl device: no framebuffer of " + std::to_string(width) + "x" + std::to_string(height));
    return screen_;
}

// Makes one material per shader name and returns the same one from then on. A name without a
// source still gets a material, with no properties and a single pass.
Material* GlResources::defaultMaterial(const std::string& shaderName) {
    auto it = defaultMaterials_.find(shaderName);
    if (it != defaultMaterials_.end()) return it->second.get();
    const GlShaderLibrary::Source* source = shaders_.find(shaderName);
    auto shader = std::make_unique<Shader>(shaderName, source ? source->properties : std::vector<ShaderProperty>{},
                                           ShaderRegistry::kGeometryQueue, source ? source->passes : 1);
    auto material = std::make_unique<Material>(shader.get(), shaderName);
    // The material was given a raw pointer, so the shader has to be kept alive. Moving the
    // unique_ptr does not move the shader itself, and the pointer stays good.
    fallbackShaders_.emplace(shaderName, std::move(shader));
    return defaultMaterials_.emplace(shaderName, std::move(material)).first->second.get();
}

const GlProgram* GlResources::program(const Material* material, const std::string& fallback, int pass) {
    // The keywords that pick a variant: the material's and the global ones, gathered only for a shader that
    // declares keywords.
    auto keywords = [material] {
        // A set, so a keyword enabled both globally and on the material counts once, and the order
        // of enabling makes no difference.
        std::set<std::string> enabled;
        if (RenderSystem* system = RenderSystem::current())
            for (const std::string& k : system->shaderGlobals().keywords()) enabled.insert(k);
        if (material)
            for (const std::string& k : material->shaderKeywords()) enabled.insert(k);
        return enabled;
    };
    // The material's own shader comes first. If it has no source or no usable program for this
    // pass, that is logged once per shader name and the fallback is tried.
    if (material && material->shader()) {
        const std::string& name = material->shader()->name();
        const GlShaderLibrary::Source* source = shaders_.find(name);
        if (const GlProgram* p = source ? shaders_.program(*source, pass, keywords) : nullptr) return p;
        if (reported_.insert(name).second)
            Log::error("shader '" + name + "' is not supported by the gl device" +
                       (source ? "" : " (no shader file of that name)") + ": drawing with '" + fallback + "'");
    }
    const GlShaderLibrary::Source* source = shaders_.find(fallback);
    // Pass 0 whatever pass was asked for, since the fallback need not have as many passes as the
    // material's shader.
    const GlProgram* p = source ? shaders_.program(*source, 0, keywords) : nullptr;
    if (!p && reported_.insert(fallback).second)
        Log::error("the gl device's shader '" + fallback + "' is missing or broken: nothing drawn with it");
    // Null when the fallback has no program either, so callers must check before drawing.
    return p;
}

// Render targets are searched before uploaded pictures. When neither has the id, the output
// arguments keep their old values.
bool GlResources::findById(int id, GLuint& texture, int& width, int& height) {
    if (GlTarget* t = target(id)) {
        texture = t->color;
        width = t->width;
        height = t->height;
        return true;
    }
    auto it = textures_.find(id);
    if (it == textures_.end()) return false;
    texture = it->second.id;
    width = it->second.width;
    height = it->second.height;
    return true;
}

const GlProgram* GlResources::programAndMaterial(const Material*& material, const std::string& fallback,
                                                int pass) {
    const GlProgram* own = program(material, fallback, pass);
    const GlShaderLibrary::Source* source = shaders_.find(fallback);
    // The fallback's program with no keywords enabled, to compare with the program chosen above.
    const GlProgram* fallbackProgram = source ? shaders_.program(*source, 0, [] { return std::set<std::string>(); }) : nullptr;
    // A material whose shader gave way to the fallback is swapped for the fallback's default
    // material, so the uniforms come from properties that belong to the program in use. A material
    // that uses the fallback shader by its own choice is kept with its values.
    if (!material || (own == fallbackProgram && !(material->shader() && material->shader()->name() == fallback)))
        material = defaultMaterial(fallback);
    return own;
}

// Fills the program's uniforms by name and type, taking values from the material or, without one,
// from plain defaults. glUniform calls act on the current program, so `program` must already be in
// use.
void GlResources::applyUniforms(const GlProgram& program, const Material* material, GLuint mainTextureId,
                                int mainWidth, int mainHeight) {
    // Each sampler takes the next unit in the order of the uniform list: the first gets unit 0,
    // the second unit 1.
    GLint unit = 0;
    for (const GlProgram::Uniform& u : program.uniforms) {
        switch (u.type) {
            case GL_SAMPLER_2D: {
                Texture* texture = nullptr;
                GLuint id = 0;
                // Selected first: looking a texture up may bind it to set its sampling, which must not
                // disturb the units already given to this program's earlier samplers.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                // The draw's own main texture overrides the material's; with id 0 the material's
                // "_MainTex" is looked up like any other.
                if (u.name == "_MainTex" && mainTextureId) {
                    id = mainTextureId;
                } else {
                    texture = material ? material->getTexture(u.name) : nullptr;
                    id = textureFor(texture);
                    // The camera's textures step in only where the material sets none of that
                    // name, and only while their id is not 0. Otherwise the white texture from
                    // textureFor() stays.
                    if (!texture && cameraDepth_ && u.name == "_CameraDepthTexture") id = cameraDepth_;
                    if (!texture && cameraDepthNormals_ && u.name == "_CameraDepthNormalsTexture")
                        id = cameraDepthNormals_;
                }
                glBindTexture(GL_TEXTURE_2D, id);
                glUniform1i(u.location, unit);
                ++unit;
                break;
            }
            case GL_FLOAT:
                glUniform1f(u.location, material ? material->getFloat(u.name) : 0.0f);
                break;
            case GL_INT:
                glUniform1i(u.location, material ? material->getInt(u.name) : 0);
                break;
            case GL_FLOAT_VEC4: {
                Vector4 v;
                const std::string suffix = "_TexelSize";
                if (u.name.size() > suffix.size() && u.name.ends_with(suffix)) {
                    // (1 / width, 1 / height, width, height) of the named texture.
                    const std::string base = u.name.substr(0, u.name.size() - suffix.size());
                    float w = float(mainWidth), h = float(mainHeight);
                    // The draw's size counts only for "_MainTex" with a given texture. Other names
                    // use the size of the material's texture, or 1x1 when there is none, which is
                    // also the size of the white texture.
                    if (base != "_MainTex" || !mainTextureId) {
                        Texture* t = material ? material->getTexture(base) : nullptr;
                        w = t ? float(t->width()) : 1.0f;
                        h = t ? float(t->height()) : 1.0f;
                    }
                    // A 256x128 texture gives (1/256, 1/128, 256, 128).
                    v = {1.0f / w, 1.0f / h, w, h};
                } else if (u.name.ends_with("_ST") && material) {
                    // Drops the three characters of "_ST", so "_MainTex_ST" asks for the scale and
                    // offset of "_MainTex".
                    const std::string base = u.name.substr(0, u.name.size() - 3);
                    Vector2 scale = material->textureScale(base), offset = material->textureOffset(base);
                    v = {scale.x, scale.y, offset.x, offset.y};
                } else if (material) {
                    v = material->getVector(u.name);
                }
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            }
            case GL_FLOAT_MAT4: {
                Matrix4x4 m = material ? material->getMatrix(u.name) : Matrix4x4::identity();
                // GL_FALSE means no transposing, so GL reads the sixteen floats of m.m column by
                // column.
                glUniformMatrix4fv(u.location, 1, GL_FALSE, m.m);
                break;
            }
            default:
                // Uniforms of other types keep the value the program already holds.
                break;
        }
    }
    // Other code here binds textures without choosing a unit, so unit 0 is made active again for
    // it.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace fern
