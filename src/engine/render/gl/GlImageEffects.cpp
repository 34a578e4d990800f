/*
 * Provides the framebuffers an image pass needs besides a plain destination: several colour
 * textures bound together, a snapshot of an image, and a depth-normals target. The snapshot and
 * the depth-normals target get their storage when first asked for and again when the size differs.
 * The multiple-target framebuffer has no textures of its own and borrows those of the caller's
 * targets for each bind. Taking a snapshot ends with framebuffer 0 bound, so a caller binds its
 * destination after it, not before.
 */
#include "engine/render/gl/GlImageEffects.h"

namespace fern {

namespace {

// A colour-only framebuffer of the given format, made again when its size changes.
void resizeColorTarget(GlTarget& target, int width, int height, GLenum internalFormat, GLenum filter) {
    // An unchanged size makes no GL call and leaves the bindings alone; a rebuild ends with the
    // target's own framebuffer bound.
    if (target.width == width && target.height == height) return;
    // The names are generated once and then kept, so a resize replaces the storage behind the same
    // texture id.
    if (!target.framebuffer) glGenFramebuffers(1, &target.framebuffer);
    if (!target.color) glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA,
                 internalFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    target.width = width;
    target.height = height;
}

void deleteColorTarget(GlTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color) glDeleteTextures(1, &target.color);
    target = GlTarget{};
}

}  // namespace

GlImageEffects::~GlImageEffects() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    deleteColorTarget(copy_);
    deleteColorTarget(depthNormals_);
}

const GlTarget& GlImageEffects::depthNormalsTarget(int width, int height) {
    // Nearest sampling: depth and normals of neighbouring texels do not blend into anything meaningful.
    resizeColorTarget(depthNormals_, width, height, GL_RGBA8, GL_NEAREST);
    return depthNormals_;
}

GLenum GlImageEffects::colorFormatOf(RenderTextureFormat format) {
    switch (format) {
        case RenderTextureFormat::ARGBHalf:
        case RenderTextureFormat::DefaultHDR:
            return GL_RGBA16F;
        case RenderTextureFormat::RHalf:
            return GL_R16F;
        case RenderTextureFormat::RFloat:
            return GL_R32F;
        default:
            return GL_RGBA8;
    }
}

bool GlImageEffects::bindTargets(const std::vector<const GlTarget*>& colors, const GlTarget& depth) {
    if (colors.empty() || static_cast<int>(colors.size()) > kMaxColorTargets) return false;
    if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLenum buffers[kMaxColorTargets];
    for (int i = 0; i < kMaxColorTargets; ++i) {
        // Slots past the given colours are detached, or textures of an earlier, larger call would
        // stay attached. With two colours after a call with four, slots 2 and 3 get texture 0 and
        // GL_NONE.
        const GLuint texture = i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)]->color : 0;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D, texture,
                               0);
        buffers[i] = texture ? GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i) : GL_NONE;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth.depthStencil, 0);
    glDrawBuffers(kMaxColorTargets, buffers);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
}

GLuint GlImageEffects::copyOf(const GlTarget& target) {
    // Half floats keep an HDR image as it is and an 8-bit one exactly.
    resizeColorTarget(copy_, target.width, target.height, GL_RGBA16F, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_.framebuffer);
    // The scissor test clips blits as well, so a rectangle left from drawing would cut the copy.
    // The test stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    // Both rectangles have the same size, so nearest filtering copies texel for texel.
    glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return copy_.color;
}

}  // namespace fern
