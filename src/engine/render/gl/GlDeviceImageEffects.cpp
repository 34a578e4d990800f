// The gl device's image-effect calls: clearing a render target and drawing a mesh with a material pass into
// one or more targets (Graphics.ClearRenderTarget / Graphics.DrawMesh and their command buffer forms).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlCanvasDrawer.h"
#include "engine/render/gl/GlDevice.h"

namespace fern {

void GlDevice::clear(const ClearCommand& command) {
    GlTarget* target = bindTarget(command.targetId);
    if (!target) {
        Log::error("gl device: clear of a target that is not on the device");
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, target->width, target->height);
    GLbitfield bits = 0;
    if (command.clearColor) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(command.color.r, command.color.g, command.color.b, command.color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (command.clearDepth) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    // A texture with anti-aliasing was cleared in its samples: resolved at once, as after a camera or a blit.
    if (command.targetId) multisample_->resolve(command.targetId, *target);
}

void GlDevice::drawMesh(const DrawMeshCommand& command) {
    if (!command.mesh || !command.material || command.colorTargetIds.empty()) return;
    const Mesh& mesh = *command.mesh;

    // The targets: one (the screen or a render texture), or several render textures at once with the depth
    // of the first or of the given depth target.
    GlTarget* first = nullptr;
    const bool single = command.colorTargetIds.size() == 1 && !command.depthTargetId;
    if (single) {
        first = bindTarget(command.colorTargetIds.front());
    } else {
        std::vector<const GlTarget*> colors;
        for (int id : command.colorTargetIds) {
            GlTarget* t = id ? resources_->target(id) : nullptr;
            if (!t) {
                Log::error("gl device: DrawMesh into several targets takes render textures on the device only");
                return;
            }
            colors.push_back(t);
        }
        const GlTarget* depth = command.depthTargetId ? resources_->target(command.depthTargetId) : colors.front();
        if (!depth || !effects_.bindTargets(colors, *depth)) {
            Log::error("gl device: DrawMesh '" + command.meshName + "': these targets do not make a framebuffer");
            return;
        }
        first = resources_->target(command.colorTargetIds.front());
    }
    if (!first) {
        Log::error("gl device: DrawMesh into a target that is not on the device");
        return;
    }

    const Material* used = command.material;
    const GlProgram* program = resources_->programAndMaterial(used, kBlitShader, command.pass);
    if (!program) return;

    // Positions are clip-space already; strips become triangles so one index list serves both.
    std::vector<GlVertex>& vertices = effects_.vertices();
    std::vector<uint32_t>& indices = effects_.indices();
    vertices.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        vertices[i].position = mesh.vertices[i];
        vertices[i].uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
        vertices[i].color = i < mesh.colors.size() ? packColor(mesh.colors[i]) : 0xFFFFFFFFu;
    }
    indices.clear();
    const size_t count = mesh.indices.empty() ? mesh.vertices.size() : mesh.indices.size();
    auto index = [&](size_t i) { return mesh.indices.empty() ? static_cast<uint32_t>(i) : mesh.indices[i]; };
    if (mesh.topology == Mesh::Topology::TriangleStrip) {
        for (size_t i = 2; i < count; ++i) {
            const bool odd = (i & 1) != 0;
            indices.push_back(index(odd ? i - 1 : i - 2));
            indices.push_back(index(odd ? i - 2 : i - 1));
            indices.push_back(index(i));
        }
    } else {
        for (size_t i = 0; i < count - count % 3; ++i) indices.push_back(index(i));
    }
    if (indices.empty()) return;

    glViewport(0, 0, first->width, first->height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(program->id);
    if (program->viewProjection >= 0) glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, Matrix4x4::identity().m);
    resources_->applyUniforms(*program, used, 0, 1, 1);
    // Passes declared additive count into their target (the histogram's scatter).
    const GlShaderLibrary::Source* source = resources_->shaders().find(command.shaderName);
    const bool additive = source && used == command.material &&
                          std::find(source->additivePasses.begin(), source->additivePasses.end(), command.pass) !=
                              source->additivePasses.end();
    if (additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // One target with anti-aliasing was drawn in its samples (several targets are drawn into the textures).
    if (single && command.colorTargetIds.front()) multisample_->resolve(command.colorTargetIds.front(), *first);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::drawDepthNormals(const CameraPass& pass, const GlTarget& target) {
    static constexpr const char* kShader = "Hidden/Internal-DepthNormals";
    const GlTarget& out = effects_.depthNormalsTarget(target.width, target.height);
    Material* material = resources_->defaultMaterial(kShader);
    // View positions as the effects rebuild them from uv and eye distance: the projection's inverse scale.
    const float sx = pass.projection.m[0], sy = pass.projection.m[5];
    material->setVector("_UVToView", {2.0f / sx, -2.0f / sy, -1.0f / sx, 1.0f / sy});
    const Material* used = material;
    GlDrawState state;
    state.program = resources_->programAndMaterial(used, kBlitShader, 0);
    if (!state.program || used != material) return;
    state.material = used;
    state.blend = false;
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, out.width, out.height);
    const uint32_t white = 0xFFFFFFFFu;
    GlVertex corners[4] = {{{-1, -1, 0}, {0, 0}, white}, {{-1, 1, 0}, {0, 1}, white},
                           {{1, 1, 0}, {1, 1}, white}, {{1, -1, 0}, {1, 0}, white}};
    list_.clear();
    list_.quad(state, corners);
    submit(list_, Matrix4x4::identity());
    resources_->setCameraDepthNormals(out.color);
    glEnable(GL_SCISSOR_TEST);
}

}  // namespace fern
