#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/render/AnimationState.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern {
class SkeletonAnimation;
class SkeletonGraphic;
class SkeletonData;
}  // namespace fern

namespace fern::host {

// The script face of a skeleton on the same object: a skeleton graphic on a canvas when there is one, else a
// skeleton in the world. Scripts play and queue its animations by name and track, and hear its animation
// state's start, end and complete events through one handle as ("OnSpineStart" | "OnSpineEnd" |
// "OnSpineComplete", animation name).
//
// The skeleton and its state are taken when the component wakes. A state that is gone by the time a script
// asks (the skeleton got other data, or had none yet) is looked up again, so a skeleton filled after this
// component was added still works.
class CxSpine : public Component {
public:
    FERN_OBJECT(CxSpine, Component)

    ~CxSpine() override;

    void RegistLuaHandle(lua::LuaFunctionRef handle);
    void UnRegistLuaHandle();

    // The animation's duration in seconds; 0 without a state, for an unknown animation or a bad track.
    float Play(const std::string& aniName, bool loop, int channel);
    float Add(const std::string& aniName, bool loop, float delay, int channel);
    // 0 for an unknown name.
    float Length(const std::string& aniName);

    // The graphic's, else the world skeleton's; 1 when there is neither.
    float TimeScale() const;
    void setTimeScale(float scale);

    int AnimationCount();
    // Empty when out of range.
    std::string AnimationName(int index);

    // What the animation state's events call.
    void OnSpineStart(const std::string& animation);
    void OnSpineEnd(const std::string& animation);
    void OnSpineComplete(const std::string& animation);

    void awake() override;
    void onDestroy() override;

    Ref<SkeletonAnimation> m_animation;
    Ref<SkeletonGraphic> m_uiGraphic;
    Ref<AnimationState> m_state;
    std::unique_ptr<LuaHandleNode> m_lua;

private:
    // The live state, looked up again when the one taken is gone; null without one.
    AnimationState* state();
    SkeletonData* data() const;
    void findSkeleton();
    void listen(AnimationState* state);
    void unlisten();
    void onEvent(const AnimationEvent& event);
    void callHandle(const char* what, const std::string& animation);

    Ref<AnimationState> listened_;
    int listenerId_ = 0;
};

}  // namespace fern::host
