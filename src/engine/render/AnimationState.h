#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/SkeletonData.h"

namespace fern {

// The values of a skeleton's channels at one moment ("arm.rotation" -> 30), as the animation state leaves
// them after applying its tracks.
using SkeletonPose = std::map<std::string, float, std::less<>>;

// One animation on a track: playing now (the track's current entry) or queued behind it.
class TrackEntry {
public:
    int trackIndex() const { return track_; }
    const std::string& animationName() const { return animation_->name; }
    float duration() const { return animation_->duration; }
    bool loop() const { return loop_; }
    // Seconds this entry has played (not counting its delay).
    float trackTime() const { return trackTime_; }
    // The current entry: seconds left before it starts playing. A queued entry: seconds after the entry
    // ahead of it started playing at which it takes over.
    float delay() const { return delay_; }
    // Time into the animation: wrapped for a looping entry, held at the end for one that is not.
    float animationTime() const;

private:
    friend class AnimationState;
    TrackEntry(int track, std::shared_ptr<const SkeletonData::Animation> animation, bool loop, float delay)
        : track_(track), animation_(std::move(animation)), loop_(loop), delay_(delay) {}

    int track_;
    std::shared_ptr<const SkeletonData::Animation> animation_;
    bool loop_;
    float delay_;
    float trackTime_ = 0.0f;
    bool completed_ = false;
};

enum class AnimationEventType { Start, End, Complete };

// What listeners hear. Start: the entry became its track's current one. Complete: it reached the end of
// its animation (once per pass for a looping entry). End: it stopped being current (replaced, cleared or
// taken over by the next queued entry).
struct AnimationEvent {
    AnimationEventType type;
    int track;
    std::string animation;
};

// Plays a skeleton's animations on numbered tracks. Each track has a current entry and a queue behind it;
// update() moves time on, hands tracks over to their queued entries and reports start, end and complete
// events; apply() writes the tracks' values into a pose, later tracks over earlier ones.
//
// Events are delivered after the change that caused them is complete, in order, also from setAnimation(),
// addAnimation() and clearTrack(). A listener may call back into the state (its events follow the ones
// already waiting) or destroy it; if a listener throws, the events not yet delivered wait for the next call.
// The entries handed out stay valid until the update after they ended or were dropped from the queue.
class AnimationState : public Object {
public:
    FERN_OBJECT(AnimationState, Object)

    // Scripts name tracks by number; anything from 0 to below this is a track.
    static constexpr int kMaxTracks = 64;

    using Listener = std::function<void(const AnimationEvent&)>;

    explicit AnimationState(SkeletonData* data);
    ~AnimationState() override;

    SkeletonData* data() const { return data_.get(); }

    // Plays `name` on `track` now, ending the current entry and dropping the queue. Null (and a log line)
    // for an unknown animation or a bad track.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    // Queues `name` behind the last entry of `track`. With delay > 0 it takes over that many seconds after
    // the entry ahead of it started playing; with delay <= 0 when that entry ends its pass (a looping one:
    // the pass it is in when this is queued), plus the delay. On an empty track it plays at once, after
    // `delay` seconds when delay > 0. Null (and a log line) for an unknown animation or a bad track.
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    // The current entry of the track, or null.
    TrackEntry* current(int track) const;
    // The track's entries waiting behind the current one, in order.
    std::vector<const TrackEntry*> queue(int track) const;

    // Multiplies every update's delta. Negative or non-finite values are refused (the old value stays).
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);

    void update(float delta);
    // Sets every channel a started current entry animates; channels no entry touches keep their value.
    void apply(SkeletonPose& pose) const;

    int addListener(Listener listener);
    void removeListener(int id);

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::vector<std::unique_ptr<TrackEntry>> queue;
    };
    struct ListenerSlot {
        int id;
        Listener listener;
    };

    std::shared_ptr<const SkeletonData::Animation> resolve(int track, std::string_view name,
                                                           const char* what) const;
    Track& trackAt(int index);
    void setCurrent(int index, std::unique_ptr<TrackEntry> entry);
    void advance(int index, Track& track, float delta);
    void checkComplete(TrackEntry& entry, float from, float to);
    void post(AnimationEventType type, const TrackEntry& entry);
    // Delivers the waiting events; false when a listener destroyed the state.
    bool drain();

    Ref<SkeletonData> data_;
    std::vector<Track> tracks_;
    // Entries that ended or were dropped, kept until the next update so pointers handed out stay valid.
    std::vector<std::unique_ptr<TrackEntry>> retired_;
    float timeScale_ = 1.0f;
    std::vector<AnimationEvent> events_;
    size_t nextEvent_ = 0;
    bool draining_ = false;
    std::vector<ListenerSlot> listeners_;
    int nextListenerId_ = 1;
    // Cleared by the destructor, so a drain in progress notices a listener that destroyed the state.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fern
