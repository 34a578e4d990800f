/*
 * Collects the renderers, particle systems and canvases of one camera pass into a flat list, sorts
 * it, then walks it once and appends world-space vertices to the draw list. The opaque flag chosen
 * while collecting splits the sort into two groups and later picks depth writing or blending in
 * the draw state. Meshes and self-built geometry share one path that transforms vertices on the
 * CPU, while sprites and particles emit quads. Canvases add no vertices here: a callback runs at
 * their place in the order.
 */
#include "engine/render/gl/GlSceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlCanvasDrawer.h"
#include "engine/ui/Canvas.h"

namespace fern {

namespace {

// A mesh material with queue 2499 still counts as opaque, one with 2500 as transparent.
constexpr int kTransparentQueue = 2500;

// The sort keys are worked out once per item, so the comparator does no matrix work. `component`
// is borrowed and used only within one buildSceneGeometry call.
struct SceneItem {
    Component* component;
    bool opaque;
    int layer;
    int order;
    float distance;
};

// The mask holds one bit per layer. `& 31` keeps the shift within 32 bits, so layer 33 tests the
// same bit as layer 1.
bool visibleTo(const Component& c, const CameraPass& pass) {
    const SceneObject* o = c.sceneObject();
    return o && c.isActiveAndEnabled() && (pass.cullingMask & (1 << (o->layer() & 31))) != 0;
}

// Depth along the view axis, not straight-line distance: a point at view z = -5 gives 5 however
// far it lies to the side, and one behind the camera gives a negative value.
float distanceFrom(const CameraPass& pass, const Component& c) {
    const Vector3 p = pass.worldToCamera.multiplyPoint3x4(c.transform()->position());
    return -p.z;  // the camera looks down -z of its view space
}

GlDrawState rendererState(GlResources& resources, Renderer& renderer, const char* fallback, Texture* texture,
                          bool opaque) {
    const Material* material = renderer.sharedMaterial();
    GlDrawState state;
    // programAndMaterial takes `material` by reference and may swap in the fallback's own, so
    // state.material is set after this call; otherwise the program could read values from a
    // material that does not belong to it.
    state.program = resources.programAndMaterial(material, fallback);
    state.material = material;
    // A sprite's texture wins over the material's main texture; meshes pass null and get the
    // latter. If both are null, textureFor gives white and the main size keeps its defaults.
    if (!texture) texture = state.material->mainTexture();
    state.mainTextureId = resources.textureFor(texture);
    if (texture) {
        state.mainWidth = texture->width();
        state.mainHeight = texture->height();
    }
    // Transparent items test depth, so opaque geometry in front hides them, but they do not write
    // it, so they cannot cut holes in what is drawn after them.
    state.depthTest = true;
    state.depthWrite = opaque;
    state.blend = !opaque;
    return state;
}

void drawSprite(SpriteRenderer& sprite, const SceneItem& item, GlResources& resources, GlDrawList& out) {
    Texture* texture = sprite.sprite.get();
    // A 200 by 100 pixel texture gives w = 2 and h = 1, with corners at x = -1 and 1 before the
    // object's transform. Without a texture the rectangle is one unit square.
    const float w = texture ? float(texture->width()) / 100.0f : 1.0f;
    const float h = texture ? float(texture->height()) / 100.0f : 1.0f;
    const Matrix4x4& m = sprite.transform()->localToWorldMatrix();
    const uint32_t color = packColor(sprite.color);
    // Flipping swaps texture coordinates and leaves the corners alone: flipX gives u0 = 1 and u1 =
    // 0, so the winding stays the same.
    const float u0 = sprite.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = sprite.flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    GlVertex v[4] = {{m.multiplyPoint3x4({-w / 2, -h / 2, 0}), {u0, v0}, color},
                     {m.multiplyPoint3x4({-w / 2, h / 2, 0}), {u0, v1}, color},
                     {m.multiplyPoint3x4({w / 2, h / 2, 0}), {u1, v1}, color},
                     {m.multiplyPoint3x4({w / 2, -h / 2, 0}), {u1, v0}, color}};
    out.quad(rendererState(resources, sprite, kSpriteShader, texture, item.opaque), v);
}

// A mesh in the space `m` takes it to world space from.
void drawMeshData(const Mesh* mesh, const Matrix4x4& m, Renderer& renderer, const SceneItem& item,
                  GlResources& resources, GlDrawList& out) {
    // Null is a normal input: drawMesh passes it for an object without a MeshFilter.
    if (!mesh || mesh->vertices.empty()) return;
    std::vector<GlVertex> vertices(mesh->vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = m.multiplyPoint3x4(mesh->vertices[i]);
        // uv and colors may be shorter than the vertex list; vertices past their end keep
        // GlVertex's defaults.
        if (i < mesh->uv.size()) vertices[i].uv = mesh->uv[i];
        if (i < mesh->colors.size()) vertices[i].color = packColor(mesh->colors[i]);
    }
    const GlDrawState state = rendererState(resources, renderer, kMeshShader, nullptr, item.opaque);
    if (mesh->topology == Mesh::Topology::TriangleStrip && mesh->indices.empty()) {
        out.strip(state, vertices);
    } else if (mesh->topology == Mesh::Topology::TriangleStrip) {
        // strip() takes no indices, so an indexed strip is written out vertex by vertex, repeating
        // shared ones.
        std::vector<GlVertex> ordered;
        for (uint32_t i : mesh->indices)
            if (i < vertices.size()) ordered.push_back(vertices[i]);
        out.strip(state, ordered);
    } else {
        out.triangles(state, vertices, mesh->indices);
    }
}

void drawMesh(MeshRenderer& renderer, const SceneItem& item, GlResources& resources, GlDrawList& out) {
    auto* filter = renderer.sceneObject()->getComponent<MeshFilter>();
    drawMeshData(filter ? filter->mesh() : nullptr, renderer.transform()->localToWorldMatrix(), renderer, item,
                 resources, out);
}

// Renderers that build their own geometry (lines, trails) hand it over in world space.
void drawOwnGeometry(Renderer& renderer, const CameraPass& pass, const SceneItem& item, GlResources& resources,
                     GlDrawList& out) {
    Mesh mesh;
    // The inverse of world-to-camera is camera-to-world, whose translation is the camera's
    // position.
    const Vector3 cameraPosition = pass.worldToCamera.inverse().getPosition();
    if (renderer.worldGeometry(cameraPosition, mesh)) drawMeshData(&mesh, Matrix4x4::identity(), renderer, item, resources, out);
}

void drawParticles(ParticleSystem& system, const CameraPass& pass, GlResources& resources, GlDrawList& out) {
    if (system.particles().empty()) return;
    // Squares facing the camera: the camera's right and up axes in world space.
    const Matrix4x4 toWorld = pass.worldToCamera.inverse();
    // Normalizing removes any scale in the camera matrix, so particle sizes stay in world units.
    const Vector3 right = toWorld.multiplyVector({1, 0, 0}).normalized();
    const Vector3 up = toWorld.multiplyVector({0, 1, 0}).normalized();
    GlDrawState state;
    state.program = resources.program(nullptr, kSpriteShader);
    state.material = resources.defaultMaterial(kSpriteShader);
    state.mainTextureId = resources.textureFor(system.texture());
    state.depthTest = true;
    const Color tint = system.startColor;
    for (const ParticleSystem::Particle& p : system.particles()) {
        const float half = p.size * 0.5f;
        // Alpha fades linearly with age: age 1 of lifetime 4 gives 0.75. The clamp holds it at 0
        // past the lifetime, and a lifetime of 0 or less skips the division and stays at full
        // strength.
        const float life = p.lifetime > 0.0f ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const uint32_t color = packColor({tint.r, tint.g, tint.b, tint.a * life});
        const Vector3 r = right * half, u = up * half;
        GlVertex v[4] = {{p.position - r - u, {0, 0}, color},
                         {p.position - r + u, {0, 1}, color},
                         {p.position + r + u, {1, 1}, color},
                         {p.position + r - u, {1, 0}, color}};
        out.quad(state, v);
    }
}

// A camera canvas stands at its plane distance; a canvas in the world where its root is.
float canvasDistance(const CameraPass& pass, const Canvas& canvas) {
    if (canvas.renderMode() != RenderMode::WorldSpace) return canvas.planeDistance();
    const Canvas* root = canvas.rootCanvas();
    return distanceFrom(pass, root ? *root : canvas);
}

}  // namespace

void buildSceneGeometry(World& world, const CameraPass& pass, GlResources& resources, GlDrawList& out,
                        std::span<Canvas* const> canvases, const std::function<void(Canvas&)>& drawCanvas) {
    std::vector<SceneItem> items;
    for (Component* c : world.findComponents(Renderer::staticType())) {
        if (!visibleTo(*c, pass)) continue;
        auto* renderer = static_cast<Renderer*>(c);
        Material* material = renderer->sharedMaterial();
        const bool meshLike = objectCast<MeshRenderer>(renderer) || objectCast<SkinnedMeshRenderer>(renderer);
        // Sprites, lines and trails go to the transparent group even with a low render queue, and
        // so does a mesh without a material.
        const bool opaque = meshLike && material && material->renderQueue() < kTransparentQueue;
        items.push_back({c, opaque, renderer->sortingLayerID(), renderer->sortingOrder(), distanceFrom(pass, *c)});
    }
    for (Component* c : world.findComponents(ParticleSystem::staticType()))
        if (visibleTo(*c, pass)) items.push_back({c, false, 0, 0, distanceFrom(pass, *c)});
    // Canvases are listed only when there is a callback, so the loop below never calls an empty
    // function. The culling mask is not applied to them here.
    if (drawCanvas)
        for (Canvas* canvas : canvases)
            items.push_back({canvas, false, 0, canvas->sortingOrder(), canvasDistance(pass, *canvas)});
    // Stable, so items with equal keys keep the order they were collected in: renderers, particle
    // systems, canvases.
    std::stable_sort(items.begin(), items.end(), [](const SceneItem& a, const SceneItem& b) {
        if (a.opaque != b.opaque) return a.opaque;
        if (a.opaque) return a.distance < b.distance;  // front to back: the depth test skips hidden pixels
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    for (const SceneItem& item : items) {
        // The general Renderer test comes last because sprite and mesh renderers would match it
        // too and be sent to drawOwnGeometry.
        if (auto* canvas = objectCast<Canvas>(item.component))
            drawCanvas(*canvas);
        else if (auto* sprite = objectCast<SpriteRenderer>(item.component))
            drawSprite(*sprite, item, resources, out);
        else if (auto* mesh = objectCast<MeshRenderer>(item.component))
            drawMesh(*mesh, item, resources, out);
        else if (auto* particles = objectCast<ParticleSystem>(item.component))
            drawParticles(*particles, pass, resources, out);
        else if (auto* other = objectCast<Renderer>(item.component))
            drawOwnGeometry(*other, pass, item, resources, out);
    }
}

}  // namespace fern
