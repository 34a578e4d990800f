/*
 * Keeps a fixed list of particle systems and stops or replays them as one. The list is taken once
 * in awake(), and the free functions in the particles namespace do the work on any such list,
 * skipping systems that have since gone. The stoped flag links the two halves: Stop() sets it, and
 * RePlay() or the next onEnable() clears it after a replay.
 */
#include "host/actions/ParticleGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

namespace fern::host {

namespace particles {

std::vector<Ref<ParticleSystem>> collectEmitting(const SceneObject* root) {
    std::vector<Ref<ParticleSystem>> out;
    if (!root) return out;
    for (Component* c : root->getComponentsInChildren(ParticleSystem::staticType(), true)) {
        auto* system = static_cast<ParticleSystem*>(c);
        // Systems with emission off are left out, so a later replay does not switch on something
        // the effect keeps off.
        if (system->emissionEnabled()) out.emplace_back(system);
    }
    return out;
}

void stopAll(const std::vector<Ref<ParticleSystem>>& systems) {
    for (const auto& ref : systems) {
        ParticleSystem* system = ref.get();
        if (!system) continue;
        system->stop(false);
        system->setEmissionEnabled(false);
    }
}

void replayAll(const std::vector<Ref<ParticleSystem>>& systems) {
    for (const auto& ref : systems) {
        ParticleSystem* system = ref.get();
        if (!system) continue;
        // Undoes stopAll(), which turned emission off; without it the replayed system would emit
        // nothing.
        system->setEmissionEnabled(true);
        // Each system of the group is in the list itself, so none acts on its children.
        system->simulate(0.0f, false, true);
        system->play(false);
    }
}

}  // namespace particles

void ParticleGroup::awake() {
    // Collected before any Stop(), because stopped systems have emission off and would no longer
    // be found.
    m_particls = particles::collectEmitting(sceneObject());
    stoped = false;
}

void ParticleGroup::onEnable() {
    speed = 1.0f;
    // Only a group that was stopped is replayed; otherwise its systems are left as they are.
    if (!stoped) return;
    for (const auto& ref : m_particls)
        if (ParticleSystem* system = ref.get()) system->setPlaybackSpeed(1.0f);
    particles::replayAll(m_particls);
    stoped = false;
}

void ParticleGroup::Stop() {
    if (stoped) return;
    particles::stopAll(m_particls);
    stoped = true;
}

void ParticleGroup::RePlay() {
    particles::replayAll(m_particls);
    stoped = false;
}

void ParticleGroup::setPlaySpeed(float value) {
    speed = value;
    for (const auto& ref : m_particls)
        if (ParticleSystem* system = ref.get()) system->setPlaybackSpeed(value);
}

}  // namespace fern::host
