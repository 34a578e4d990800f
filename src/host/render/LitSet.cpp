/*
 * Builds a small scene in awake, with the lighting computed once per face or tile and stored in
 * vertex colours. The two materials come first, because addBox recognises the emissive box by
 * comparing material pointers. Each finished mesh goes through addPart, which hangs it on a child
 * object and keeps it alive in meshes_. Changing sunDirection or ambient afterwards doesn't
 * relight what is built.
 */
#include "host/render/LitSet.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace fern::host {

namespace {

constexpr const char* kMeshShader = "Unlit/Texture";

// Returns null when there is no current render system, and awake passes that on to both materials.
Shader* meshShader() {
    RenderSystem* system = RenderSystem::current();
    if (!system) return nullptr;
    if (Shader* s = system->shaders().get(kMeshShader)) return s;
    // A device without shader files (the null device) still gets materials of the right name.
    return system->shaders().add(kMeshShader, {{"_Color", Color::white()}});
}

}  // namespace

// The normal must have unit length. The sun vector is negated because it points the way the light
// travels. With ambient 0.35 and a sun straight down, an upward face gets 1.0, while side and
// bottom faces get 0.35, since negative cosines are cut to zero.
Color LitSet::lit(Color albedo, Vector3 normal) const {
    const float diffuse = std::max(0.0f, dot(normal, sunDirection.normalized() * -1.0f));
    const float light = ambient + (1.0f - ambient) * diffuse;
    return {albedo.r * light, albedo.g * light, albedo.b * light, 1.0f};
}

SceneObject* LitSet::addPart(const char* name, std::unique_ptr<Mesh> mesh, Material* material) {
    SceneObject* o = SceneObject::create(name);
    o->transform()->setParent(transform(), false);
    // The filter receives a raw pointer. Moving the unique_ptr into meshes_ below leaves the mesh
    // at the same address and keeps it alive after this function returns.
    o->addComponent<MeshFilter>()->setMesh(mesh.get());
    o->addComponent<MeshRenderer>()->setSharedMaterial(material);
    meshes_.push_back(std::move(mesh));
    return o;
}

// Corners are not shared between faces, because each face has its own normal and baked colour: 24
// vertices and 36 indices per box. The centre goes into the vertices themselves, so the child
// needs no position of its own.
void LitSet::addBox(const char* name, Vector3 centre, Vector3 size, Color albedo, Material* material) {
    auto mesh = std::make_unique<Mesh>(name);
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it (counter-clockwise seen from outside).
    const std::array<std::array<Vector3, 3>, 6> faces = {{{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
                                                          {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
                                                          {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
                                                          {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
                                                          {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
                                                          {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}}}};
    for (const auto& [n, u, v] : faces) {
        // Taken before the face's corners are added, so that indices 0 to 3 refer to this face.
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        // The emissive box keeps plain white vertices, so no shading is baked into it.
        const Color c = material == emissive_.get() ? Color::white() : lit(albedo, n);
        for (const auto& [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            // Each component is -1 or 1, and half the size scales it. The red box's first corner
            // is (1, -1, 1), which lands at (-2.5, 0, 1), level with the ground.
            const Vector3 local = n + u * su + v * sv;
            mesh->vertices.push_back({centre.x + local.x * h.x, centre.y + local.y * h.y, centre.z + local.z * h.z});
            mesh->normals.push_back(n);
            mesh->uv.push_back({(su + 1) * 0.5f, (sv + 1) * 0.5f});
            mesh->colors.push_back(c);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
    }
    boxCentres_.push_back(centre);
    addPart(name, std::move(mesh), material);
}

void LitSet::awake() {
    Shader* shader = meshShader();
    surface_ = std::make_unique<Material>(shader, "LitSet surface");
    emissive_ = std::make_unique<Material>(shader, "LitSet emission");
    emissive_->setColor("_Color", emission);

    // The ground: 40 x 40 units in 2-unit tiles of two greys, facing up.
    auto ground = std::make_unique<Mesh>("LitSet ground");
    constexpr int kTiles = 20;
    constexpr float kTile = 2.0f;
    for (int z = 0; z < kTiles; ++z) {
        for (int x = 0; x < kTiles; ++x) {
            // Centres the grid on the origin: tile 0 starts at -20 and tile 19 ends at 20.
            const float x0 = (x - kTiles / 2) * kTile, z0 = (z - kTiles / 2) * kTile;
            const float grey = (x + z) % 2 ? 0.55f : 0.4f;
            const Color c = lit({grey, grey, grey * 0.95f, 1}, {0, 1, 0});
            const auto base = static_cast<uint32_t>(ground->vertices.size());
            // This corner order makes both triangles counter-clockwise seen from above, the same
            // winding as the box faces. Reversing it would turn the ground to face down.
            for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}) {
                ground->vertices.push_back({x0 + dx * kTile, 0, z0 + dz * kTile});
                ground->normals.push_back({0, 1, 0});
                ground->uv.push_back({dx, dz});
                ground->colors.push_back(c);
            }
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) ground->indices.push_back(base + i);
        }
    }
    addPart("Ground", std::move(ground), surface_.get());

    // Built first because boxCentres promises the emissive box at index 0.
    addBox("Emissive", {0.0f, 0.75f, 2.0f}, {1.5f, 1.5f, 1.5f}, Color::white(), emissive_.get());
    addBox("Red box", {-3.5f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, {0.8f, 0.2f, 0.15f, 1}, surface_.get());
    addBox("Blue box", {3.0f, 1.5f, 1.0f}, {1.8f, 3.0f, 1.8f}, {0.2f, 0.35f, 0.85f, 1}, surface_.get());
    addBox("Green box", {1.5f, 0.5f, -2.5f}, {1.0f, 1.0f, 1.0f}, {0.25f, 0.7f, 0.3f, 1}, surface_.get());
    // The far row: pale pillars 12 to 18 units behind the boxes.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Pillar " + std::to_string(i);
        // The pillars stand at x = -8 to 8 in steps of 4, with depths 14, 15.5, 17, 14 and 15.5. A
        // centre height of 2.5 puts their 5-unit bodies on the ground.
        addBox(name.c_str(), {-8.0f + 4.0f * float(i), 2.5f, 14.0f + 1.5f * float(i % 3)}, {1.2f, 5.0f, 1.2f},
               {0.85f, 0.8f, 0.7f, 1}, surface_.get());
    }
}

// Only the list of centres is emptied; the meshes and materials stay until the component itself is
// destroyed.
void LitSet::onDestroy() {
    boxCentres_.clear();
}

}  // namespace fern::host
