/*
 * Drives float and color properties of a skinned mesh's materials over time. InitTween() makes one
 * node per material, the Add calls fill the nodes, and StartTween() starts the clock that update()
 * turns into a progress for apply(). The calls must come in that order, since adding needs the
 * nodes and starting without them does nothing. m_work gates the run: update() and ReCover() both
 * return at once while it is false.
 */
#include "host/actions/MatrialDoTween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace fern::host {

// Linear from value to targetValue: from 2 to 10, a precent of 0.25 gives 4.
void MatrialDoTween::FloatTween::tween(Material& material, float precent) const {
    material.setFloat(name, value + (targetValue - value) * precent);
}

void MatrialDoTween::FloatTween::reCover(Material& material) const {
    material.setFloat(name, targetValue);
}

void MatrialDoTween::ColorTween::tween(Material& material, float precent) const {
    material.setColor(name, lerpUnclamped(value, targetValue, precent));
}

void MatrialDoTween::ColorTween::reCover(Material& material) const {
    material.setColor(name, targetValue);
}

SkinnedMeshRenderer* MatrialDoTween::renderer() const {
    SceneObject* owner = sceneObject();
    if (!owner) return nullptr;
    if (auto* own = owner->getComponent<SkinnedMeshRenderer>()) return own;
    // Reached only when the object has no skinned mesh renderer of its own.
    return owner->getComponentInChildren<SkinnedMeshRenderer>(true);
}

std::vector<Material*> MatrialDoTween::materials() const {
    SkinnedMeshRenderer* target = renderer();
    return target ? target->materials() : std::vector<Material*>{};
}

// The index counts the renderer's material slots, and one that is out of range or empty is
// ignored. A value set here before AddFloatTween() reads the same property becomes that tween's
// end value.
void MatrialDoTween::SetProperty(int index, const std::string& name, float value) {
    if (name.empty() || index < 0) return;
    std::vector<Material*> list = materials();
    if (static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) return;
    list[static_cast<size_t>(index)]->setFloat(name, value);
}

// Drops the old tweens and stops a running one without putting end values back; call ReCover()
// first if they are wanted.
void MatrialDoTween::InitTween(int count) {
    m_tweens.clear();
    m_work = false;
    std::vector<Material*> list = materials();
    for (size_t i = 0; i < list.size() && static_cast<int>(i) < count; ++i) {
        // Empty slots get no node, so the Add calls count nodes, not slots: with slots A, empty,
        // B, index 1 is B.
        if (!list[i]) continue;
        MNode node;
        node.m_material = list[i];
        m_tweens.push_back(std::move(node));
    }
}

void MatrialDoTween::AddFloatTween(int index, const std::string& name, float value) {
    if (index < 0 || static_cast<size_t>(index) >= m_tweens.size()) return;
    MNode& node = m_tweens[static_cast<size_t>(index)];
    Material* material = node.m_material.get();
    if (!material) return;
    // The end value is read from the material now, so adding while a tween is changing this
    // property would capture a value from the middle of a pass.
    node.m_tweens.push_back(std::make_unique<FloatTween>(name, value, material->getFloat(name)));
}

void MatrialDoTween::AddColorTween(int index, const std::string& name, Color value) {
    if (index < 0 || static_cast<size_t>(index) >= m_tweens.size()) return;
    MNode& node = m_tweens[static_cast<size_t>(index)];
    Material* material = node.m_material.get();
    if (!material) return;
    node.m_tweens.push_back(std::make_unique<ColorTween>(name, value, material->getColor(name)));
}

// A loop above 0 is the number of passes; 0 or less repeats until something stops it. A time of 0
// or less leaves the tween off, which also keeps update() from dividing by zero.
void MatrialDoTween::StartTween(float time, int loop) {
    if (m_tweens.empty()) return;
    m_time = time;
    m_delay = 0.0f;
    m_loop = loop;
    m_work = time > 0.0f;
}

// Ends a running tween by writing each end value. Once m_work is false it changes nothing, so it
// has to run before the flag is cleared.
void MatrialDoTween::ReCover() {
    if (!m_work || m_tweens.empty()) return;
    for (const MNode& node : m_tweens) {
        Material* material = node.m_material.get();
        if (!material) continue;
        for (const auto& tween : node.m_tweens)
            tween->reCover(*material);
    }
    m_work = false;
}

void MatrialDoTween::apply(float progress) {
    for (const MNode& node : m_tweens) {
        Material* material = node.m_material.get();
        if (!material) continue;
        for (const auto& tween : node.m_tweens)
            tween->tween(*material, progress);
    }
}

void MatrialDoTween::update() {
    if (!m_work || !(m_time > 0.0f)) return;
    m_delay += Engine::current()->time().deltaTime();
    if (m_delay >= m_time) {
        // With a loop of 2, the first boundary leaves 1 and goes on, and the second reaches 0 and
        // ends on the exact end values. A frame longer than several passes still counts as one.
        if (m_loop > 0) {
            --m_loop;
            if (m_loop == 0) {
                ReCover();
                return;
            }
        }
        // A pass that ends exactly on a frame starts the next one there, so the boundary is counted once
        // and every pass lasts m_time.
        m_delay = std::fmod(m_delay, m_time);
    }
    apply(m_delay / m_time);
}

}  // namespace fern::host
