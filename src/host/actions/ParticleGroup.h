#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class ParticleSystem;
class SceneObject;
}  // namespace fern

namespace fern::host {

// Switches an effect's particle systems together: stop them (emission off, so nothing new appears while the
// old particles die out), replay them from the start, and set their playback speed.
class ParticleGroup : public Component {
public:
    FERN_OBJECT(ParticleGroup, Component)

    void Stop();
    void RePlay();
    float PlaySpeed() const { return speed; }
    void setPlaySpeed(float value);

    void awake() override;
    void onEnable() override;

    std::vector<Ref<ParticleSystem>> m_particls;
    bool stoped = false;
    float speed = 1.0f;
};

// What ParticleGroup and CxRandomTimeParticle share.
namespace particles {

// The particle systems on `root` and below it whose emission is on.
std::vector<Ref<ParticleSystem>> collectEmitting(const SceneObject* root);
// Stops every system and turns its emission off.
void stopAll(const std::vector<Ref<ParticleSystem>>& systems);
// Turns emission on, rewinds to time 0 and plays every system.
void replayAll(const std::vector<Ref<ParticleSystem>>& systems);

}  // namespace particles

}  // namespace fern::host
