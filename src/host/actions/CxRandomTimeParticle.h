#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class ParticleSystem;
}

namespace fern::host {

// Lets an effect come and go at random: its particle systems are off for a random time between
// m_minDisTime and m_maxDisTime seconds, then play for a random time between m_minPlayTime and
// m_maxPlayTime, and so on. The first appearance comes after a random time between 0 and m_maxDisTime.
class CxRandomTimeParticle : public Component {
public:
    FERN_OBJECT(CxRandomTimeParticle, Component)

    void awake() override;
    void update() override;

    // The systems it switches; when the scene gives none, those on its object and below whose emission is on.
    std::vector<Ref<ParticleSystem>> m_particls;
    float m_minDisTime = 5.0f;
    float m_maxDisTime = 10.0f;
    float m_minPlayTime = 5.0f;
    float m_maxPlayTime = 10.0f;
    // Seconds until the next switch.
    float m_delay = -1.0f;
    bool stoped = false;

private:
    void Stop();
    void RePlay();
};

}  // namespace fern::host
