#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace fern {

// A skeleton's setup and its named animations, read from a JSON document of our own. Skeleton data is an
// asset: the same object is shared by every skeleton component that plays it, and nothing changes it after
// it is read.
//
// The document (unknown keys are errors, so a misspelt key never goes unnoticed):
//   {
//     "format": 1,
//     "bones": [                                  optional; order is parent before child
//       {"name": "root"},
//       {"name": "arm", "parent": "root", "x": 0, "y": 10, "rotation": 0, "scaleX": 1, "scaleY": 1}
//     ],
//     "animations": [                             required, may be empty; names are unique
//       {"name": "wave", "duration": 1.5,         duration optional: the last key's time when left out
//        "tracks": [                              optional
//          {"bone": "arm", "property": "rotation", "keys": [[0, 0], [0.75, 30], [1.5, 0]]},
//          {"property": "alpha", "keys": [[0, 1]]}
//        ]}
//     ]
//   }
// A track drives one channel of the pose: "<bone>.<property>", or "<property>" for a track without a bone.
// When the skeleton lists bones, a track's bone must be one of them. Keys are [time, value] pairs in seconds,
// at least one per track, times non-decreasing, none past the animation's duration; values are linearly
// interpolated between keys and hold their first and last value outside them. Bones give the setup pose:
// their channels "x", "y", "rotation" (default 0) and "scaleX", "scaleY" (default 1).
class SkeletonData : public Object {
public:
    FERN_OBJECT(SkeletonData, Object)

    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };

    struct Track {
        std::string bone;  // empty for a skeleton-wide channel
        std::string property;
        std::string channel;  // bone.property, or property
        std::vector<Key> keys;

        // The value at `time` seconds into the animation.
        float evaluate(float time) const;
    };

    struct Animation {
        std::string name;
        float duration = 0.0f;
        std::vector<Track> tracks;
    };

    struct Bone {
        std::string name;
        std::string parent;  // empty for a root bone
        float x = 0.0f;
        float y = 0.0f;
        float rotation = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };

    // The suffix of skeleton data files among the built-in resources ("hero" is hero.skeleton.json).
    static constexpr std::string_view kFileSuffix = ".skeleton.json";

    // Null, with the reason in `error`, when the text is not a valid document.
    static std::unique_ptr<SkeletonData> parse(std::string_view json, std::string name, std::string& error);

    const std::vector<Bone>& bones() const { return bones_; }
    const Bone* findBone(std::string_view name) const;

    // In the document's order.
    const std::vector<std::shared_ptr<const Animation>>& animations() const { return animations_; }
    int animationCount() const { return static_cast<int>(animations_.size()); }
    // Null when there is no such animation.
    std::shared_ptr<const Animation> findAnimation(std::string_view name) const;
    // The name of animation `index`, empty when out of range.
    std::string animationName(int index) const;
    // Duration in seconds, 0 for an unknown name.
    float duration(std::string_view name) const;

    // Every channel of the setup pose with its value.
    const std::map<std::string, float, std::less<>>& setupPose() const { return setupPose_; }

private:
    explicit SkeletonData(std::string name) : Object(std::move(name)) {}

    std::vector<Bone> bones_;
    // Shared with the animation states that play them, so an entry stays valid while its data is unloaded.
    std::vector<std::shared_ptr<const Animation>> animations_;
    std::map<std::string, float, std::less<>> setupPose_;
};

// The built-in resource loader for skeleton data: `base` + ".skeleton.json" when the file exists and the
// requested type allows skeleton data (see Resources::Loader).
std::unique_ptr<Object> loadSkeletonDataResource(const std::filesystem::path& base, const TypeInfo* want,
                                                 std::string& error);

}  // namespace fern
