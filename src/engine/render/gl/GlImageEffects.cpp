#include "engine/render/gl/GlImageEffects.h"

namespace fern {

GlImageEffects::~GlImageEffects() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (copy_.framebuffer) glDeleteFramebuffers(1, &copy_.framebuffer);
    if (copy_.color) glDeleteTextures(1, &copy_.color);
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
    if (copy_.width != target.width || copy_.height != target.height) {
        if (!copy_.framebuffer) glGenFramebuffers(1, &copy_.framebuffer);
        if (!copy_.color) glGenTextures(1, &copy_.color);
        glBindTexture(GL_TEXTURE_2D, copy_.color);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Half floats keep an HDR image as it is and an 8-bit one exactly.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, target.width, target.height, 0, GL_RGBA, GL_FLOAT, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, copy_.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy_.color, 0);
        copy_.width = target.width;
        copy_.height = target.height;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return copy_.color;
}

}  // namespace fern
