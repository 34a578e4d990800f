#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fern::host {

// A small lit 3D set for the post-processing stack to work on: a checkered ground, boxes in a few colours,
// one bright emissive box (HDR, what bloom catches) and a row of pillars far off (what fog and depth of field
// blur). It builds its objects as children when it wakes. The sun's light is baked into the vertex colours
// (Lambert with an ambient term), so the set looks lit with the plain mesh shader.
class LitSet : public Component {
public:
    FERN_OBJECT(LitSet, Component)

    Vector3 sunDirection{-0.45f, -1.0f, 0.35f};  // the way the light travels
    float ambient = 0.35f;
    // The emissive box's colour; above 1 on an HDR camera.
    Color emission{6.0f, 4.5f, 2.0f, 1.0f};

    void awake() override;
    void onDestroy() override;

    // The boxes' world centres in build order (the emissive box first), for tests that aim at them.
    const std::vector<Vector3>& boxCentres() const { return boxCentres_; }

private:
    SceneObject* addPart(const char* name, std::unique_ptr<Mesh> mesh, Material* material);
    void addBox(const char* name, Vector3 centre, Vector3 size, Color albedo, Material* material);
    Color lit(Color albedo, Vector3 normal) const;

    std::unique_ptr<Material> surface_;
    std::unique_ptr<Material> emissive_;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::vector<Vector3> boxCentres_;
};

}  // namespace fern::host
