/*
 * Plays a skeleton animation and supplies the deformed mesh to the canvas. update advances the
 * player and marks the vertices dirty if the pose changed; canvasGeometry later skins the mesh
 * with the pose of that moment. Replacing the skeleton data or setting a mesh marks the vertices
 * dirty too.
 */
#include "engine/ui/SkeletonGraphic.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshSkinning.h"
#include "engine/render/SkeletonBones.h"

namespace fern {

SkeletonGraphic::SkeletonGraphic() = default;

void SkeletonGraphic::setSkeletonData(SkeletonData* data) {
    if (data == player_.skeletonData()) return;
    player_.setSkeletonData(data);
    setVerticesDirty();
}

void SkeletonGraphic::setMesh(Mesh* mesh) {
    mesh_ = mesh;
    setVerticesDirty();
}

bool SkeletonGraphic::canvasGeometry(Mesh& out) {
    const Mesh* mesh = mesh_.get();
    SkeletonData* data = player_.skeletonData();
    // Returns with out untouched; past this point the result is whatever skinMesh reports.
    if (!mesh || !data) return false;
    const std::vector<Matrix4x4> bones = skeletonBoneMatrices(*data, player_.pose());
    return skinMesh(*mesh, bones, Matrix4x4::identity(), out);
}

void SkeletonGraphic::awake() {
    // Starts the starting animation with the object rather than on the first frame.
    player_.state();
}

void SkeletonGraphic::update() {
    const Time& time = Engine::current()->time();
    // Must be a copy: the player hands out a reference to its pose, which after the update would
    // be compared with itself.
    const SkeletonPose before = player_.pose();
    player_.update(unscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
    if (player_.pose() != before) setVerticesDirty();
}

void registerSkeletonGraphic() {
    using S = SkeletonGraphic;
    // skeletonData goes through its setter, which marks the vertices dirty on a change;
    // animationName and loop only store the player's starting fields.
    ComponentRegistry::add<S>("SkeletonGraphic")
        .property(
            "skeletonData", [](const S& s) { return Ref<SkeletonData>(s.skeletonData()); },
            [](S& s, Ref<SkeletonData> data) { s.setSkeletonData(data.get()); })
        .property(
            "animationName", [](const S& s) { return s.player().startingAnimation; },
            [](S& s, std::string name) { s.player().startingAnimation = std::move(name); })
        .property(
            "loop", [](const S& s) { return s.player().startingLoop; },
            [](S& s, bool loop) { s.player().startingLoop = loop; })
        .property("timeScale", &S::timeScale, &S::setTimeScale)
        .field("unscaledTime", &S::unscaledTime);
}

}  // namespace fern
