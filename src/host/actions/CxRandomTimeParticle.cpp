/*
 * Switches particle systems off and on with a single countdown, which Stop and RePlay each reload
 * with a random time for the state they begin.
 */
#include "host/actions/CxRandomTimeParticle.h"

#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "host/actions/ParticleGroup.h"

namespace fern::host {

void CxRandomTimeParticle::awake() {
    if (m_particls.empty()) m_particls = particles::collectEmitting(sceneObject());
    Stop();
    // Has to follow Stop, which draws a wait of at least m_minDisTime; this replaces it so that
    // the first appearance can come sooner.
    m_delay = Random::range(0.0f, m_maxDisTime);
}

void CxRandomTimeParticle::Stop() {
    if (stoped) return;
    particles::stopAll(m_particls);
    stoped = true;
    m_delay = Random::range(m_minDisTime, m_maxDisTime);
}

void CxRandomTimeParticle::RePlay() {
    particles::replayAll(m_particls);
    stoped = false;
    m_delay = Random::range(m_minPlayTime, m_maxPlayTime);
}

void CxRandomTimeParticle::update() {
    if (!(m_delay > 0.0f)) return;
    m_delay -= Engine::current()->time().deltaTime();
    if (m_delay > 0.0f) return;
    if (stoped)
        RePlay();
    else
        Stop();
}

}  // namespace fern::host
