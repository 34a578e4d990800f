/*
 * Keeps a multisampled framebuffer per render texture id and averages its samples into the
 * texture's ordinary framebuffer. Drawing goes to the framebuffer looked up by id, and a resolve
 * has to follow before the texture is read. An id without buffers is a normal case: the lookup
 * gives 0, and release and resolve do nothing.
 */
#include "engine/render/gl/GlMultisample.h"

#include <algorithm>

namespace fern {

GlMultisample::GlMultisample() {
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    // Clamped so that the limit is at least 1 and at most 8: a GPU that reports 16 gives 8.
    maxSamples_ = std::clamp(static_cast<int>(samples), 1, 8);
}

GlMultisample::~GlMultisample() {
    for (auto& [id, buffers] : buffers_)
        destroy(buffers);
}

void GlMultisample::destroy(Buffers& buffers) {
    if (buffers.framebuffer) glDeleteFramebuffers(1, &buffers.framebuffer);
    if (buffers.color) glDeleteRenderbuffers(1, &buffers.color);
    if (buffers.depthStencil) glDeleteRenderbuffers(1, &buffers.depthStencil);
    buffers = Buffers{};
}

bool GlMultisample::create(int id, int width, int height, int samples, GLenum colorFormat) {
    // The old buffers go first, so after a failed create the id has none and framebuffer() returns
    // 0 for it.
    release(id);
    if (samples < 2 || samples > maxSamples_) return false;
    Buffers b;
    b.width = width;
    b.height = height;
    glGenRenderbuffers(1, &b.color);
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, width, height);
    // Canvases mask with the stencil, so the samples have one as every target does.
    glGenRenderbuffers(1, &b.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, b.depthStencil);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &b.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, b.depthStencil);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        destroy(b);
        return false;
    }
    buffers_[id] = b;
    return true;
}

void GlMultisample::release(int id) {
    auto it = buffers_.find(id);
    if (it == buffers_.end()) return;
    destroy(it->second);
    buffers_.erase(it);
}

GLuint GlMultisample::framebuffer(int id) const {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? 0 : it->second.framebuffer;
}

void GlMultisample::resolve(int id, const GlTarget& into) const {
    auto it = buffers_.find(id);
    if (it == buffers_.end()) return;
    const Buffers& b = it->second;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, b.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into.framebuffer);
    // Blitting from a multisampled to a single-sampled framebuffer is what averages the samples.
    // OpenGL wants equal rectangles for this, so `into` must have the size given to create().
    glBlitFramebuffer(0, 0, b.width, b.height, 0, 0, into.width, into.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the resolved framebuffer bound for both reading and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
}

}  // namespace fern
