/*
 * Plays a skeleton's animations and passes their events to a script handler. The skeleton is a
 * SkeletonGraphic or, failing that, a SkeletonAnimation on the same object, looked up on demand.
 * state() caches its AnimationState and puts a listener on it; events then go through onEvent to
 * the OnSpine methods and on to the handler node.
 */
#include "host/actions/CxSpine.h"

#include <exception>

#include "engine/core/SceneObject.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonData.h"
#include "engine/ui/SkeletonGraphic.h"

namespace fern::host {

CxSpine::~CxSpine() {
    // The listener captures this, so it has to be off the state before the component's memory
    // goes, even if onDestroy has not run.
    unlisten();
}

void CxSpine::awake() {
    findSkeleton();
    state();
}

void CxSpine::onDestroy() {
    unlisten();
    if (m_lua) m_lua->UnRegistHandle();
}

void CxSpine::findSkeleton() {
    if (m_uiGraphic.alive() || m_animation.alive()) return;
    m_uiGraphic = getComponent<SkeletonGraphic>();
    if (!m_uiGraphic.alive()) m_animation = getComponent<SkeletonAnimation>();
}

AnimationState* CxSpine::state() {
    // A cached state serves as long as it is alive. Once it is gone, or if none was found, the
    // next call looks again and listens to what it finds.
    if (m_state.alive()) return m_state.get();
    findSkeleton();
    AnimationState* found = nullptr;
    if (SkeletonGraphic* graphic = m_uiGraphic.get())
        found = graphic->animationState();
    else if (SkeletonAnimation* animation = m_animation.get())
        found = animation->animationState();
    m_state = found;
    if (found) listen(found);
    return found;
}

SkeletonData* CxSpine::data() const {
    if (SkeletonGraphic* graphic = m_uiGraphic.get()) return graphic->skeletonData();
    if (SkeletonAnimation* animation = m_animation.get()) return animation->skeletonData();
    return nullptr;
}

void CxSpine::listen(AnimationState* target) {
    // Without this test a state already listened to would lose its listener and get a new one for
    // nothing.
    if (listened_.get() == target) return;
    unlisten();
    listened_ = target;
    listenerId_ = target->addListener([this](const AnimationEvent& event) { onEvent(event); });
}

void CxSpine::unlisten() {
    // The old state may be gone already; then there is nothing to remove and only the fields are
    // cleared.
    if (AnimationState* old = listened_.get()) old->removeListener(listenerId_);
    listened_ = nullptr;
    listenerId_ = 0;
}

void CxSpine::onEvent(const AnimationEvent& event) {
    switch (event.type) {
        case AnimationEventType::Start:
            OnSpineStart(event.animation);
            break;
        case AnimationEventType::End:
            OnSpineEnd(event.animation);
            break;
        case AnimationEventType::Complete:
            OnSpineComplete(event.animation);
            break;
    }
}

void CxSpine::RegistLuaHandle(lua::LuaFunctionRef handle) {
    // Made at the first registration; until then m_lua is null and callHandle returns at once.
    if (!m_lua) m_lua = std::make_unique<LuaHandleNode>();
    m_lua->RegistHandle(std::move(handle), true);
}

void CxSpine::UnRegistLuaHandle() {
    if (m_lua) m_lua->UnRegistHandle();
}

void CxSpine::callHandle(const char* what, const std::string& animation) {
    if (!m_lua) return;
    try {
        // The event name goes first, so that one handler can tell start, end and complete apart.
        m_lua->CallHandle(what, animation);
    } catch (const std::exception&) {
        // The node logged it. A failing handler must not stop the skeleton's other listeners or its update.
    }
}

void CxSpine::OnSpineStart(const std::string& animation) {
    callHandle("OnSpineStart", animation);
}

void CxSpine::OnSpineEnd(const std::string& animation) {
    callHandle("OnSpineEnd", animation);
}

void CxSpine::OnSpineComplete(const std::string& animation) {
    callHandle("OnSpineComplete", animation);
}

float CxSpine::Play(const std::string& aniName, bool loop, int channel) {
    AnimationState* current = state();
    // 0 is the answer without a state, without skeleton data, or when no entry was made.
    if (!current) return 0.0f;
    SkeletonData* skeleton = current->data();
    const float duration = skeleton ? skeleton->duration(aniName) : 0.0f;
    // The entry may be gone by the time the call returns (a start handler can replace it), so the duration
    // is read from the data.
    return current->setAnimation(channel, aniName, loop) ? duration : 0.0f;
}

float CxSpine::Add(const std::string& aniName, bool loop, float delay, int channel) {
    AnimationState* current = state();
    if (!current) return 0.0f;
    SkeletonData* skeleton = current->data();
    const float duration = skeleton ? skeleton->duration(aniName) : 0.0f;
    // The answer leaves out the delay: a clip of length 2 queued with delay 1 still answers 2.
    return current->addAnimation(channel, aniName, loop, delay) ? duration : 0.0f;
}

float CxSpine::Length(const std::string& aniName) {
    findSkeleton();
    // Goes by data() and not state(), so asking for a length puts no listener on the skeleton.
    SkeletonData* skeleton = data();
    return skeleton ? skeleton->duration(aniName) : 0.0f;
}

float CxSpine::TimeScale() const {
    if (SkeletonGraphic* graphic = m_uiGraphic.get()) return graphic->timeScale();
    if (SkeletonAnimation* animation = m_animation.get()) return animation->timeScale();
    // This getter does not search for the skeleton, so it answers 1 until another call has found
    // one.
    return 1.0f;
}

void CxSpine::setTimeScale(float scale) {
    findSkeleton();
    if (SkeletonGraphic* graphic = m_uiGraphic.get())
        graphic->setTimeScale(scale);
    else if (SkeletonAnimation* animation = m_animation.get())
        animation->setTimeScale(scale);
}

int CxSpine::AnimationCount() {
    findSkeleton();
    SkeletonData* skeleton = data();
    // Without skeleton data the count is 0, so a loop over the names does not run.
    return skeleton ? skeleton->animationCount() : 0;
}

std::string CxSpine::AnimationName(int index) {
    findSkeleton();
    SkeletonData* skeleton = data();
    return skeleton ? skeleton->animationName(index) : std::string();
}

}  // namespace fern::host
