/*
 * Reads skeleton data from JSON, checks it strictly and answers lookups on the result. parse()
 * reads the bones first, because tracks are checked against them, then the animations, and last
 * fills the setup pose from the bones. The read helpers return false with a message in `error` at
 * the first problem, and parse() then returns null, so a partly read skeleton never reaches the
 * caller. The ordering rules enforced here are what Track::evaluate() and skeletonBoneMatrices()
 * rely on.
 */
#include "engine/render/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace fern {
namespace {

using Json = nlohmann::json;

// Returns false so that a reader can set the message and leave in one statement.
bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Every key of the object must be one of `allowed`.
bool onlyKeys(const Json& object, std::initializer_list<std::string_view> allowed, const std::string& where,
              std::string& error) {
    // Makes a misspelt key such as "scalex" an error; otherwise the optional readers would treat
    // the real key as absent and keep its default.
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            return fail(error, where + ": unknown key \"" + key + "\"");
    }
    return true;
}

// A finite number that fits a float (a double outside that range would not convert).
bool readNumber(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// An absent key succeeds and leaves `out` alone, so the value already in the field serves as the
// default. A key that is present but holds null or a string is an error.
bool optionalNumber(const Json& object, const char* key, float& out, const std::string& where,
                    std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!readNumber(*it, out)) return fail(error, where + ": \"" + key + "\" must be a finite number");
    return true;
}

bool requiredName(const Json& object, const char* key, std::string& out, const std::string& where,
                  std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return fail(error, where + ": \"" + key + "\" must be a non-empty string");
    out = it->get<std::string>();
    return true;
}

bool readBone(const Json& j, size_t index, const std::vector<SkeletonData::Bone>& earlier,
              SkeletonData::Bone& bone, std::string& error) {
    // The bone is known by its index until its name has been read; later messages use the name.
    std::string where = "bone " + std::to_string(index);
    if (!j.is_object()) return fail(error, where + ": expected an object");
    if (!onlyKeys(j, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"}, where, error)) return false;
    if (!requiredName(j, "name", bone.name, where, error)) return false;
    where = "bone \"" + bone.name + "\"";
    for (const auto& other : earlier)
        if (other.name == bone.name) return fail(error, where + ": the name is used twice");
    if (j.contains("parent")) {
        if (!requiredName(j, "parent", bone.parent, where, error)) return false;
        // Searching only the earlier bones rules out a bone being its own parent and any cycle,
        // and lets the bone matrices be computed in one pass from first to last.
        bool known = std::any_of(earlier.begin(), earlier.end(),
                                 [&](const SkeletonData::Bone& b) { return b.name == bone.parent; });
        if (!known) return fail(error, where + ": parent \"" + bone.parent + "\" is not listed before it");
    }
    return optionalNumber(j, "x", bone.x, where, error) && optionalNumber(j, "y", bone.y, where, error) &&
           optionalNumber(j, "rotation", bone.rotation, where, error) &&
           optionalNumber(j, "scaleX", bone.scaleX, where, error) &&
           optionalNumber(j, "scaleY", bone.scaleY, where, error);
}

bool readTrack(const Json& j, const std::string& where, const std::vector<SkeletonData::Bone>& bones,
               SkeletonData::Track& track, std::string& error) {
    if (!j.is_object()) return fail(error, where + ": expected an object");
    if (!onlyKeys(j, {"bone", "property", "keys"}, where, error)) return false;
    if (j.contains("bone")) {
        if (!requiredName(j, "bone", track.bone, where, error)) return false;
        bool known = std::any_of(bones.begin(), bones.end(),
                                 [&](const SkeletonData::Bone& b) { return b.name == track.bone; });
        // The bone name is only checked when the file lists bones; without a bone list, tracks may
        // name any bone.
        if (!bones.empty() && !known) return fail(error, where + ": unknown bone \"" + track.bone + "\"");
    }
    if (!requiredName(j, "property", track.property, where, error)) return false;
    // The channel is the key used in poses: bone "arm" with property "rotation" gives
    // "arm.rotation", and a track without a bone uses the bare property.
    track.channel = track.bone.empty() ? track.property : track.bone + "." + track.property;
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty())
        return fail(error, where + ": \"keys\" must be a non-empty array of [time, value] pairs");
    track.keys.reserve(keys->size());
    for (size_t k = 0; k < keys->size(); ++k) {
        const Json& pair = (*keys)[k];
        SkeletonData::Key key;
        if (!pair.is_array() || pair.size() != 2 || !readNumber(pair[0], key.time) ||
            !readNumber(pair[1], key.value))
            return fail(error, where + ": key " + std::to_string(k) + " must be [time, value] with finite numbers");
        if (key.time < 0.0f) return fail(error, where + ": key " + std::to_string(k) + " has a negative time");
        // Equal times are allowed and make a jump: with keys [0, 0], [1, 5], [1, 8], [2, 8] the
        // value climbs towards 5 and is 8 from time 1 on.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            return fail(error, where + ": key " + std::to_string(k) + " comes before the key ahead of it");
        track.keys.push_back(key);
    }
    return true;
}

bool readAnimation(const Json& j, size_t index, const std::vector<SkeletonData::Bone>& bones,
                   SkeletonData::Animation& animation, std::string& error) {
    std::string where = "animation " + std::to_string(index);
    if (!j.is_object()) return fail(error, where + ": expected an object");
    if (!onlyKeys(j, {"name", "duration", "tracks"}, where, error)) return false;
    if (!requiredName(j, "name", animation.name, where, error)) return false;
    where = "animation \"" + animation.name + "\"";
    if (auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) return fail(error, where + ": \"tracks\" must be an array");
        animation.tracks.resize(tracks->size());
        for (size_t t = 0; t < tracks->size(); ++t) {
            std::string trackWhere = where + ", track " + std::to_string(t);
            if (!readTrack((*tracks)[t], trackWhere, bones, animation.tracks[t], error)) return false;
        }
    }
    // Calling back() is valid here because readTrack() rejects a track without keys. An animation
    // without tracks leaves this at 0.
    float lastKey = 0.0f;
    for (const auto& track : animation.tracks)
        lastKey = std::max(lastKey, track.keys.back().time);
    if (j.contains("duration")) {
        if (!readNumber(j["duration"], animation.duration) || animation.duration < 0.0f)
            return fail(error, where + ": \"duration\" must be a finite number of seconds, 0 or more");
        // A duration longer than the last key is fine, since evaluate() holds the last value after
        // it.
        if (lastKey > animation.duration)
            return fail(error, where + ": a key lies past the duration");
    } else {
        // Without a stated duration the animation ends at its latest key: tracks ending at 0.5 and
        // 1.25 give 1.25.
        animation.duration = lastKey;
    }
    return true;
}

}  // namespace

// Holds the first value before the first key and the last value after the last one, and
// interpolates linearly between. With keys (1, 10) and (3, 20), time 1.5 is a quarter of the way
// and gives 12.5.
float SkeletonData::Track::evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it exists because time is past the first key.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Key& key) { return t < key.time; });
    const Key& b = *after;
    const Key& a = *(after - 1);
    float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

std::unique_ptr<SkeletonData> SkeletonData::parse(std::string_view json, std::string name, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested below.
    Json doc = Json::parse(json, nullptr, false);
    // Built before `name` is moved into the object further down, since later messages still need
    // it.
    const std::string where = "skeleton data '" + name + "'";
    if (doc.is_discarded()) {
        error = where + ": not valid JSON";
        return nullptr;
    }
    if (!doc.is_object()) {
        error = where + ": expected an object";
        return nullptr;
    }
    if (!onlyKeys(doc, {"format", "bones", "animations"}, where, error)) return nullptr;
    auto format = doc.find("format");
    // Only an integer passes: 1.0 is stored as a floating-point number and is refused.
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != 1) {
        error = where + ": \"format\" must be 1";
        return nullptr;
    }

    std::unique_ptr<SkeletonData> data(new SkeletonData(std::move(name)));
    if (auto bones = doc.find("bones"); bones != doc.end()) {
        if (!bones->is_array()) {
            error = where + ": \"bones\" must be an array";
            return nullptr;
        }
        for (size_t i = 0; i < bones->size(); ++i) {
            Bone bone;
            if (!readBone((*bones)[i], i, data->bones_, bone, error)) {
                error = where + ": " + error;
                return nullptr;
            }
            data->bones_.push_back(std::move(bone));
        }
    }
    // Unlike "bones", this key is required, though its array may be empty.
    auto animations = doc.find("animations");
    if (animations == doc.end() || !animations->is_array()) {
        error = where + ": \"animations\" must be an array";
        return nullptr;
    }
    std::set<std::string, std::less<>> names;
    for (size_t i = 0; i < animations->size(); ++i) {
        auto animation = std::make_shared<Animation>();
        if (!readAnimation((*animations)[i], i, data->bones_, *animation, error)) {
            error = where + ": " + error;
            return nullptr;
        }
        // findAnimation() returns the first match, so a second animation of the same name could
        // not be reached by name.
        if (!names.insert(animation->name).second) {
            error = where + ": animation \"" + animation->name + "\" is listed twice";
            return nullptr;
        }
        data->animations_.push_back(std::move(animation));
    }

    // Gives each bone all five channels under the keys its tracks use, so a bone "arm" with x = 3
    // yields "arm.x" = 3 even if nothing animates it.
    for (const Bone& bone : data->bones_) {
        data->setupPose_[bone.name + ".x"] = bone.x;
        data->setupPose_[bone.name + ".y"] = bone.y;
        data->setupPose_[bone.name + ".rotation"] = bone.rotation;
        data->setupPose_[bone.name + ".scaleX"] = bone.scaleX;
        data->setupPose_[bone.name + ".scaleY"] = bone.scaleY;
    }
    return data;
}

const SkeletonData::Bone* SkeletonData::findBone(std::string_view name) const {
    for (const Bone& bone : bones_)
        if (bone.name == name) return &bone;
    return nullptr;
}

// The result shares ownership, so a caller holding it keeps the animation alive even after the
// skeleton data is destroyed.
std::shared_ptr<const SkeletonData::Animation> SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& animation : animations_)
        if (animation->name == name) return animation;
    return nullptr;
}

std::string SkeletonData::animationName(int index) const {
    // The range check comes before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= animationCount()) return {};
    return animations_[static_cast<size_t>(index)]->name;
}

// 0 can mean an unknown name or an animation of zero length; findAnimation() tells them apart.
float SkeletonData::duration(std::string_view name) const {
    auto animation = findAnimation(name);
    return animation ? animation->duration : 0.0f;
}

// Null with `error` untouched means this loader does not apply: another type is wanted or there is
// no such file. Null with a message means the file exists but could not be read or parsed.
std::unique_ptr<Object> loadSkeletonDataResource(const std::filesystem::path& base, const TypeInfo* want,
                                                 std::string& error) {
    if (want && !SkeletonData::staticType().isA(*want)) return nullptr;
    std::filesystem::path file = base;
    // Appends to the file name itself; /= would add a path component instead.
    file += SkeletonData::kFileSuffix;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that did not open. An empty file gets past this and is reported by parse() as
    // invalid JSON.
    if (!in || in.bad()) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    return SkeletonData::parse(text.str(), base.filename().string(), error);
}

}  // namespace fern
