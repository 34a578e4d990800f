// Reads arbitrary bytes as a skeleton data document and, when it reads, plays every animation of it on an
// animation state for a few frames. A broken document must end in an error text; a crash, a leak, a sanitizer
// report, a non-finite value in a pose or an animation outside its documented bounds is a bug.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/AnimationState.h"
#include "engine/render/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fern::Log::setStderr(false), true);
    (void)quiet;
    std::string error;
    std::string_view json(reinterpret_cast<const char*>(data), size);
    auto skeleton = fern::SkeletonData::parse(json, "fuzz", error);
    if (!skeleton) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& animation : skeleton->animations()) {
        if (!(animation->duration >= 0.0f) || !std::isfinite(animation->duration)) __builtin_trap();
        for (const auto& track : animation->tracks)
            if (track.keys.empty() || track.keys.back().time > animation->duration) __builtin_trap();
    }
    {
        fern::AnimationState state(skeleton.get());
        fern::SkeletonPose pose = skeleton->setupPose();
        int track = 0;
        for (const auto& animation : skeleton->animations()) {
            state.setAnimation(track % 3, animation->name, track % 2 == 0);
            state.addAnimation(track % 3, animation->name, false, 0.0f);
            ++track;
        }
        for (int frame = 0; frame < 8; ++frame) {
            state.update(0.25f);
            state.apply(pose);
        }
        for (const auto& [channel, value] : pose)
            if (!std::isfinite(value)) __builtin_trap();
        fern::releaseObject(state);
    }
    fern::releaseObject(*skeleton);
    return 0;
}
