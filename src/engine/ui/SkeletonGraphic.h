#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkeletonPlayer.h"
#include "engine/ui/Graphic.h"

namespace fern {

// A skeleton drawn on a canvas, animated every frame by its animation state: on the scaled clock, or on
// the unscaled one with unscaledTime (so it plays on while the game is paused with timeScale 0). The
// graphic is marked for a rebuild whenever the pose changed.
class SkeletonGraphic : public Graphic {
public:
    FERN_OBJECT(SkeletonGraphic, Graphic)

    SkeletonGraphic();

    SkeletonPlayer& player() { return player_; }
    const SkeletonPlayer& player() const { return player_; }
    SkeletonData* skeletonData() const { return player_.skeletonData(); }
    void setSkeletonData(SkeletonData* data);
    // Null while there is no skeleton data.
    AnimationState* animationState() { return player_.state(); }
    float timeScale() const { return player_.timeScale(); }
    void setTimeScale(float scale) { player_.setTimeScale(scale); }
    const SkeletonPose& pose() const { return player_.pose(); }

    bool unscaledTime = false;

    // The mesh the skeleton's bones deform (weights name bones in the skeleton data's order), in the
    // graphic's local space; nothing is drawn without one.
    Mesh* mesh() const { return mesh_.get(); }
    void setMesh(Mesh* mesh);
    // The mesh skinned by the current pose, on the CPU.
    bool canvasGeometry(Mesh& out) override;

    void awake() override;
    void update() override;

private:
    SkeletonPlayer player_;
    Ref<Mesh> mesh_;
};

// Makes SkeletonGraphic known to scenes, templates and AddComponent by name, with its fields.
void registerSkeletonGraphic();

}  // namespace fern
