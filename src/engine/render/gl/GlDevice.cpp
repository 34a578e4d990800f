/*
 * Draws cameras, screen canvases, text labels and image copies with OpenGL into framebuffers kept
 * by id, and reads pixels back. These draws share one path: a builder fills a GlDrawList, submit
 * uploads its vertices and indices into shared buffers, and applyState sets the GL state of each
 * batch before it is drawn. bindTarget chooses the framebuffer, id 0 being the screen, and records
 * in screenDrawn_ that the screen was used this frame. endFrame belongs after a frame's cameras
 * and blits: it adds overlays and labels on top, rolls the per-frame counters over and presents
 * the result. The draw lists are members reused between calls, so they are cleared before each new
 * filling.
 */
#include "engine/render/gl/GlDevice.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlCanvasDrawer.h"
#include "engine/render/gl/GlSceneDrawer.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace fern {

namespace {

// Without a running engine the size falls back to 1 x 1, so the screen target is still asked for
// with a non-zero size.
int screenWidth() {
    Engine* engine = Engine::current();
    return engine ? engine->screen().width() : 1;
}

int screenHeight() {
    Engine* engine = Engine::current();
    return engine ? engine->screen().height() : 1;
}

// A canvas in the world is seen by every camera (whose culling mask has its layer); one in camera mode by its
// camera only.
bool drawsThroughCamera(const Canvas& canvas, int cameraId) {
    if (canvas.renderMode() == RenderMode::WorldSpace) return true;
    // An overlay canvas, or a camera-mode canvas without a camera, gives null here and so belongs
    // to no camera; drawOverlays picks up exactly those two kinds, which keeps a canvas from being
    // drawn by both.
    Camera* camera = canvas.renderMode() == RenderMode::ScreenSpaceCamera ? canvas.worldCamera() : nullptr;
    return camera && camera->instanceId() == cameraId;
}

}  // namespace

GlDevice::GlDevice(std::unique_ptr<GlContext> context, GlDeviceOptions options) : context_(std::move(context)) {
    // The context has to be current before the first GL call below, including those made while the
    // resources are constructed.
    context_->makeCurrent();
    GLint gpuMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gpuMax);
    // The limit is the smallest of what the GPU reports (4096 if it reports nothing), the engine's
    // own maximum and the option. The option can only lower it: 2048 on a GPU that allows 16384
    // gives at most 2048, while 0 leaves it alone.
    int maxSize = std::min(gpuMax > 0 ? gpuMax : 4096, Texture::kMaxSize);
    if (options.maxTextureSize > 0) maxSize = std::min(maxSize, options.maxTextureSize);
    resources_ = std::make_unique<GlResources>(options.shaderFolders, maxSize);
    multisample_ = std::make_unique<GlMultisample>();

    // The vertex array remembers the attribute layout and the bound index buffer, so both are set
    // up while it is bound. submit relies on this: it binds the vertex array and uploads indices
    // without binding indexBuffer_ again.
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(GlVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four normalized bytes, so the shader reads 255 as 1.0 and 0 as 0.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GlVertex, color)));
    // The extra channels come from a buffer of their own, enabled only for lists that carry them: other
    // programs read the defaults (zero) there.
    glGenBuffers(1, &channelBuffer_);
    // glVertexAttribPointer ties an attribute to the array buffer bound at that moment, so the
    // channel buffer must be bound before the layout of locations 3 to 7 is given.
    glBindBuffer(GL_ARRAY_BUFFER, channelBuffer_);
    const auto channelStride = static_cast<GLsizei>(sizeof(GlVertexChannels));
    const struct {
        GLuint location;
        GLint size;
        size_t offset;
    } channelAttributes[] = {{3, 2, offsetof(GlVertexChannels, uv1)},
                             {4, 2, offsetof(GlVertexChannels, uv2)},
                             {5, 2, offsetof(GlVertexChannels, uv3)},
                             {6, 3, offsetof(GlVertexChannels, normal)},
                             {7, 4, offsetof(GlVertexChannels, tangent)}};
    for (const auto& a : channelAttributes)
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, channelStride,
                              reinterpret_cast<void*>(a.offset));
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    Log::info("gl device: " + context_->description() + ", largest texture " + std::to_string(maxSize));
}

// The GL objects are deleted in the body, with the context made current first; context_ is a
// member and is destroyed only after the body has ended.
GlDevice::~GlDevice() {
    context_->makeCurrent();
    multisample_.reset();
    resources_.reset();
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &channelBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

// Returns null when no context can be made; the reason is then what createSurfacelessContext put
// in `error`.
std::unique_ptr<GlDevice> GlDevice::createHeadless(GlDeviceOptions options, std::string* error) {
    std::unique_ptr<GlContext> context = createSurfacelessContext(error);
    if (!context) return nullptr;
    return std::make_unique<GlDevice>(std::move(context), std::move(options));
}

// The plain target comes first and decides the result. Sample buffers are an extra on top: if they
// cannot be made the texture is still created, a warning is logged and bindTarget draws straight
// into the plain target.
bool GlDevice::createRenderTexture(const RenderTexture& texture) {
    if (!supportsRenderTextureFormat(texture.format())) return false;
    if (!resources_->createTarget(texture.instanceId(), texture.width(), texture.height(), texture.depth() > 0,
                                  GlImageEffects::colorFormatOf(texture.format())))
        return false;
    // More samples than the GPU has are drawn with as many as it has.
    const int samples = std::min(texture.antiAliasing(), multisample_->maxSamples());
    if (samples > 1 && !multisample_->create(texture.instanceId(), texture.width(), texture.height(), samples,
                                             GlImageEffects::colorFormatOf(texture.format())))
        Log::warning("gl device: render texture '" + texture.name() + "' draws without anti-aliasing: no " +
                     std::to_string(samples) + "-sample buffers of its size");
    return true;
}

void GlDevice::releaseRenderTexture(const RenderTexture& texture) {
    multisample_->release(texture.instanceId());
    resources_->releaseTarget(texture.instanceId());
}

void GlDevice::uploadTexture(const Texture2D& texture) {
    resources_->upload(texture);
}

// The id is dropped from the uploads, the sample buffers and the targets alike, without asking
// which of them held it.
void GlDevice::destroyTexture(int textureId) {
    resources_->destroyTexture(textureId);
    multisample_->release(textureId);
    resources_->releaseTarget(textureId);
}

// Returns null when the id has no target or the target has no framebuffer. The returned target is
// the texture's own even when its sample framebuffer is the one bound, so callers take size and
// attachments from it and must resolve after drawing. Binding the screen already counts as drawing
// it, whatever follows.
GlTarget* GlDevice::bindTarget(int targetId) {
    GlTarget* target = targetId ? resources_->target(targetId) : &resources_->screen(screenWidth(), screenHeight());
    if (!target || !target->framebuffer) return nullptr;
    // A texture with anti-aliasing is drawn into its samples, resolved into the texture once drawn.
    const GLuint samples = targetId ? multisample_->framebuffer(targetId) : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, samples ? samples : target->framebuffer);
    if (!targetId) screenDrawn_ = true;
    return target;
}

void GlDevice::renderCamera(const CameraPass& pass) {
    GlTarget* target = bindTarget(pass.targetId);
    if (!target) {
        Log::error("gl device: camera '" + pass.cameraName + "' draws into a target that is not on the device");
        return;
    }
    glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    // glClear ignores the viewport but obeys the scissor box, so a camera that covers part of its
    // target clears only that part.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    // glClear also obeys the write masks; they are opened here so that earlier state cannot keep
    // the clear from reaching a buffer.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // The stencil is cleared for every camera. Colour and depth go together for Skybox and
    // SolidColor, Depth keeps the colour already there, and other flags keep both, so the camera
    // draws over what the target holds.
    GLbitfield clear = GL_STENCIL_BUFFER_BIT;
    if (pass.clearFlags == CameraClearFlags::Skybox || pass.clearFlags == CameraClearFlags::SolidColor) {
        // No sky is drawn: a skybox camera clears to its background colour.
        glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (pass.clearFlags == CameraClearFlags::Depth) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(clear);
    // The depth this camera draws is what its image effects read as "_CameraDepthTexture".
    resources_->setCameraDepth(pass.depthTextureMode ? target->depthStencil : 0);

    // Read from right to left: a world position goes into camera space first and then through the
    // projection.
    const Matrix4x4 viewProjection = pass.projection * pass.worldToCamera;
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : Canvas::drawOrder()) {
        if (!drawsThroughCamera(*canvas, pass.cameraId)) continue;
        SceneObject* o = canvas->sceneObject();
        // Each layer is one bit of the mask: layer 5 needs bit value 32. The `& 31` keeps the
        // shift within the mask's 32 bits.
        if (o && (pass.cullingMask & (1 << (o->layer() & 31))) == 0) continue;
        canvases.push_back(canvas);
    }
    // A canvas draws at its place among the renderers: what sorted before it is drawn first.
    auto drawCanvas = [&](Canvas& canvas) {
        // What the scene has put in list_ so far is drawn before the canvas, then the list is
        // emptied so that the renderers that follow start afresh and nothing is drawn twice.
        submit(list_, viewProjection);
        list_.clear();
        canvasList_.clear();
        buildCanvasGeometry(canvas, *resources_, canvasList_, true);
        // Masks count their depth from 0 in every canvas, so the stencil must be back at 0 before
        // each one. The scissor is still on, which limits this clear to the camera's viewport.
        glClear(GL_STENCIL_BUFFER_BIT);
        submit(canvasList_, viewProjection);
    };
    list_.clear();
    if (Engine* engine = Engine::current()) {
        buildSceneGeometry(engine->world(), pass, *resources_, list_, canvases, drawCanvas);
    } else {
        for (Canvas* canvas : canvases)
            drawCanvas(*canvas);
    }
    // Renderers sorted after the last canvas are still waiting in list_; with no canvas at all,
    // this draws the whole scene.
    submit(list_, viewProjection);
    if (pass.depthTextureMode & 2) {  // Camera::kDepthNormals
        drawDepthNormals(pass, *target);
        // Target and viewport are set again, so the code below does not depend on what the extra
        // pass left bound.
        target = bindTarget(pass.targetId);
        glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    } else {
        // A camera without this pass sets the id to 0, so an earlier camera's texture does not
        // stay set for its effects.
        resources_->setCameraDepthNormals(0);
    }
    // Left on, the scissor would cut later blits and overlays, which cover their whole target,
    // down to this camera's viewport.
    glDisable(GL_SCISSOR_TEST);
    if (pass.targetId) multisample_->resolve(pass.targetId, *target);
}

void GlDevice::drawOverlays() {
    std::vector<Canvas*> overlays;
    for (Canvas* canvas : Canvas::drawOrder())
        if (canvas->renderMode() == RenderMode::ScreenSpaceOverlay ||
            (canvas->renderMode() == RenderMode::ScreenSpaceCamera && !canvas->worldCamera()))
            overlays.push_back(canvas);
    // With no overlays there is nothing to do once the screen has been drawn. If nothing has drawn
    // it, the method goes on even without overlays, because the screen must still be cleared to
    // black.
    if (overlays.empty() && screenDrawn_) return;
    // This has to be read before bindTarget(0), which sets screenDrawn_ itself.
    const bool drawnBefore = screenDrawn_;
    GlTarget* screen = bindTarget(0);
    if (!screen) return;
    glViewport(0, 0, screen->width, screen->height);
    if (!drawnBefore) {
        // No camera drew the screen this frame: the overlays go over black, not over an older frame.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Overlay canvases are laid out in pixels of the screen at z 0.
    const Matrix4x4 pixels =
        Matrix4x4::ortho(0.0f, float(screen->width), 0.0f, float(screen->height), -10000.0f, 10000.0f);
    // Canvases are built and submitted one at a time, since each needs a stencil cleared to 0 for
    // its own masks.
    for (Canvas* canvas : overlays) {
        canvasList_.clear();
        buildCanvasGeometry(*canvas, *resources_, canvasList_);
        glStencilMask(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
        submit(canvasList_, pixels);
    }
}

// Labels only queue up here; endFrame draws them after the overlays, so they lie on top.
void GlDevice::drawGuiLabel(const GuiLabel& label) {
    guiLabels_.push_back(label);
}

void GlDevice::drawGuiLabels() {
    // The queue is taken over and emptied before the early return, so labels without a default
    // font are dropped instead of piling up over the frames. The clear is needed because a
    // moved-from vector has no promised content.
    std::vector<GuiLabel> labels = std::move(guiLabels_);
    guiLabels_.clear();
    Font* font = Text::defaultFont();
    if (labels.empty() || !font) return;
    GlTarget* screen = bindTarget(0);
    if (!screen) return;
    glViewport(0, 0, screen->width, screen->height);
    canvasList_.clear();
    for (const GuiLabel& label : labels) {
        // The immediate-mode GUI's labels: white, 14 pixels, wrapped in their rect (given from the top-left).
        TextGenerator layout;
        layout.setFont(font);
        layout.setFontSize(14);
        layout.setText(label.text);
        // Label rects count y down from the top, GL counts it up from the bottom. On a screen 600
        // high, a label at y 10 with height 20 gets its lower edge at 600 - 10 - 20 = 570.
        const Rect rect{label.rect.x, float(screen->height) - label.rect.y - label.rect.height, label.rect.width,
                        label.rect.height};
        buildLabelGeometry(layout, label.text, rect, Color::white(), *resources_, canvasList_);
    }
    submit(canvasList_, Matrix4x4::ortho(0.0f, float(screen->width), 0.0f, float(screen->height), -1.0f, 1.0f));
}

// The order matters: overlays and labels draw before the counter is taken over, so their draw
// calls belong to this frame, and screenDrawn_ is reset only after both have used it.
void GlDevice::endFrame() {
    drawOverlays();
    drawGuiLabels();
    lastFrameDrawCalls_ = drawCalls_;
    drawCalls_ = 0;
    // Only frames in which the screen was bound are counted; readScreen returns false while the
    // count is 0.
    framesEnded_ += screenDrawn_ ? 1 : 0;
    screenDrawn_ = false;
    if (GlTarget* screen = resources_->existingScreen()) context_->present(screen->framebuffer, screen->width, screen->height);
}

// Sets every state it handles both ways, on or off, so a batch inherits nothing from the one
// before. The program must not be null; submit checks that before calling.
void GlDevice::applyState(const GlDrawState& state, const Matrix4x4& viewProjection) {
    glUseProgram(state.program->id);
    if (state.program->viewProjection >= 0)
        glUniformMatrix4fv(state.program->viewProjection, 1, GL_FALSE, viewProjection.m);
    resources_->applyUniforms(*state.program, state.material, state.mainTextureId, state.mainWidth, state.mainHeight);
    if (state.blend) {
        glEnable(GL_BLEND);
        // Alpha has its own source factor so that the target's coverage adds up properly. Alpha
        // 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1; with the colour's factor it would be
        // 0.25 + 0.5 = 0.75 and the pixel would turn partly transparent.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (state.depthTest) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so graphics lying in one plane cover each other in the order they
        // are drawn.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    const GLboolean write = state.colorWrite ? GL_TRUE : GL_FALSE;
    // The colour mask does not touch the stencil: a mask whose graphic is hidden still marks its
    // area.
    glColorMask(write, write, write, write);
    switch (state.stencil) {
        case GlStencil::Off:
            glDisable(GL_STENCIL_TEST);
            break;
        // A pixel inside n nested masks holds n, so comparing for equality with the current depth
        // draws only where all of them cover.
        case GlStencil::Test:
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, state.stencilRef, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        // Raises the count only where the enclosing masks already cover. A mask inside one other
        // has reference 1 and turns 1 into 2 there; pixels at 0 lie outside the outer mask and
        // stay 0. Pixels that fail the depth test are not raised either.
        case GlStencil::Push:
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, state.stencilRef, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            break;
        // Undoes a push by drawing the same shape with the raised value as reference: 2 goes back
        // to 1, and the outer mask's area is whole again for the siblings that follow.
        case GlStencil::Pop:
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, state.stencilRef, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            break;
    }
}

// Uploads the list once and draws it batch by batch in list order. Batches without a program or
// indices are skipped. Write masks and stencil test are restored at the end; blending and depth
// test are left as the last batch set them.
void GlDevice::submit(const GlDrawList& list, const Matrix4x4& viewProjection) {
    if (list.empty()) return;
    // The glyph atlas may have grown while the list was built: its texture catches up before drawing.
    resources_->atlasTexture();
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(GlVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    const bool withChannels = !list.channels().empty();
    if (withChannels) {
        glBindBuffer(GL_ARRAY_BUFFER, channelBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.channels().size() * sizeof(GlVertexChannels)),
                     list.channels().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        for (GLuint location = 3; location <= 7; ++location) glEnableVertexAttribArray(location);
    }
    // Every batch's indices in one buffer, batch after batch.
    indices_.clear();
    for (const GlDrawList::Batch& batch : list.batches())
        indices_.insert(indices_.end(), batch.indices.begin(), batch.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    // Both sides are drawn, so geometry mirrored by a negative scale does not vanish.
    glDisable(GL_CULL_FACE);
    size_t first = 0;
    for (const GlDrawList::Batch& batch : list.batches()) {
        const size_t count = batch.indices.size();
        if (batch.state.program && count > 0) {
            applyState(batch.state, viewProjection);
            // The offset is in bytes: if the first batch has 6 indices, the second starts at 6 * 4
            // = 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(first * sizeof(uint32_t)));
            ++drawCalls_;
        }
        // Skipped batches advance the position too, because their indices are in the buffer like
        // the others.
        first += count;
    }
    if (withChannels)
        for (GLuint location = 3; location <= 7; ++location) glDisableVertexAttribArray(location);
    // A masked canvas ends with a pop that has colour writes off. Left like that, the next glClear
    // would not reach the colour buffer, and the same goes for depth.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

// Draws the source over the whole destination, through the command's material if it has one. The
// source is a texture object, else an id looked up among the resources, else the white texture as
// 1 x 1.
void GlDevice::blit(const BlitCommand& command) {
    GLuint source = resources_->whiteTexture();
    int sourceWidth = 1, sourceHeight = 1;
    if (command.source) {
        // Through the texture itself: uploaded when it is not yet, sampled as it says.
        source = resources_->textureFor(command.source);
        sourceWidth = command.source->width();
        sourceHeight = command.source->height();
    } else if (command.sourceId && !resources_->findById(command.sourceId, source, sourceWidth, sourceHeight)) {
        source = resources_->whiteTexture();
    }
    GlTarget* target = bindTarget(command.destinationId);
    if (!target) {
        Log::error("gl device: blit into a target that is not on the device");
        return;
    }
    // A pass that reads the image it writes (an effect composed onto the camera's own image) reads a copy.
    if (source == target->color) {
        source = effects_.copyOf(*target);
        // The destination is bound again, so the draw does not depend on what making the copy left
        // bound.
        bindTarget(command.destinationId);
    }
    // Blits test no depth: one into the image whose depth the effects read leaves that depth unattached while
    // it draws, so sampling it is no feedback loop.
    const bool detachDepth = target->depthStencil && target->depthStencil == resources_->cameraDepth();
    if (detachDepth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glViewport(0, 0, target->width, target->height);
    const uint32_t white = 0xFFFFFFFFu;
    // submit gets an identity matrix below, so these are clip coordinates: -1 to 1 on both axes
    // covers the target, with texture coordinates 0 to 1 from the lower left.
    GlVertex corners[4] = {{{-1, -1, 0}, {0, 0}, white}, {{-1, 1, 0}, {0, 1}, white},
                           {{1, 1, 0}, {1, 1}, white}, {{1, -1, 0}, {1, 0}, white}};
    const Material* material = command.material;
    const int passes = material && material->passCount() > 0 ? material->passCount() : 1;
    // A negative pass means all of them: a material with 3 passes runs 0, 1 and 2, while pass 1
    // runs just that one. Each pass reads the same source, not the result of the pass before.
    const int first = command.pass >= 0 ? command.pass : 0;
    const int last = command.pass >= 0 ? command.pass : passes - 1;
    for (int pass = first; pass <= last; ++pass) {
        GlDrawState state;
        const Material* used = material;
        state.program = resources_->programAndMaterial(used, kBlitShader, pass);
        state.material = used;
        state.mainTextureId = source;
        state.mainWidth = sourceWidth;
        state.mainHeight = sourceHeight;
        // Without blending the result replaces the destination's pixels, alpha included.
        state.blend = false;
        list_.clear();
        list_.quad(state, corners);
        submit(list_, Matrix4x4::identity());
    }
    if (detachDepth) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, target->depthStencil, 0);
    }
    if (command.destinationId) multisample_->resolve(command.destinationId, *target);
}

// Returns false and leaves `rgba` alone when the target does not exist or the rect is empty or
// reaches outside it: in a target 100 wide, x 90 with width 10 fits and width 11 does not. The
// screen is looked up without being created or marked as drawn. Rows come bottom first, as
// glReadPixels gives them.
bool GlDevice::readPixels(int targetId, PixelRect rect, std::vector<uint8_t>& rgba) {
    GlTarget* target = targetId ? resources_->target(targetId) : resources_->existingScreen();
    if (!target || rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1 ||
        rect.x + rect.width > target->width || rect.y + rect.height > target->height)
        return false;
    // This is the target's own framebuffer, not its samples: glReadPixels cannot read a
    // multisampled one.
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    rgba.assign(static_cast<size_t>(rect.width) * rect.height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

bool GlDevice::readScreen(PngImage& out) {
    GlTarget* screen = resources_->existingScreen();
    if (!screen || framesEnded_ == 0) return false;
    out.width = screen->width;
    out.height = screen->height;
    out.channels = 4;
    out.error.clear();
    if (!readPixels(0, {0, 0, screen->width, screen->height}, out.pixels)) return false;
    // A screenshot is what a player sees: opaque.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return true;
}

// Names the registry already has are left as they are; only missing ones are added.
void GlDevice::declareShaders(ShaderRegistry& shaders) {
    for (const auto& [name, source] : resources_->shaders().sources())
        if (!shaders.get(name)) shaders.add(name, source.properties, ShaderRegistry::kGeometryQueue, source.passes);
}

bool GlDevice::supportsShader(std::string_view name) {
    return resources_->shaders().supported(std::string(name));
}

bool GlDevice::supportsRenderTextureFormat(RenderTextureFormat format) const {
    // Every target has depth and stencil. Its colour is 8-bit RGBA, or half floats for the HDR formats and
    // a single float channel for RHalf and RFloat (GlImageEffects::colorFormatOf).
    switch (format) {
        case RenderTextureFormat::ARGB32:
        case RenderTextureFormat::Default:
        case RenderTextureFormat::DefaultHDR:
        case RenderTextureFormat::ARGBHalf:
        case RenderTextureFormat::BGRA32:
        case RenderTextureFormat::Depth:
        case RenderTextureFormat::RGB565:
        case RenderTextureFormat::ARGB4444:
        case RenderTextureFormat::ARGB1555:
        case RenderTextureFormat::R8:
        case RenderTextureFormat::RHalf:
        case RenderTextureFormat::RFloat:
            return true;
        // createRenderTexture asks this first, so a format outside the list is refused before
        // anything is allocated.
        default:
            return false;
    }
}

bool GlDevice::supportsTextureFormat(TextureFormat format) const {
    switch (format) {
        case TextureFormat::RGBA32:
        case TextureFormat::RGB24:
        case TextureFormat::BGRA32:
        case TextureFormat::R8:
        case TextureFormat::Alpha8:
            return true;
        default:
            return false;
    }
}

}  // namespace fern
