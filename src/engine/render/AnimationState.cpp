/*
 * Plays skeleton animations on numbered tracks, each with a current entry and a queue of entries
 * to follow. update() moves the tracks on and hands over to queued entries, and apply() then
 * writes the current values into a pose. Changes post events to a list, and drain() delivers them
 * once the tracks are consistent, because a listener may call back into the state or destroy it.
 * Replaced entries are retired and not freed at once, so pointers given to callers last until a
 * later update.
 */
#include "engine/render/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace fern {

// Turns the running track time into a position in the animation. At track time 5 with a duration
// of 2, a looping entry is at 1 and a non-looping one holds its end at 2. No duration gives 0,
// which also avoids a division by zero.
float TrackEntry::animationTime() const {
    const float d = duration();
    if (d <= 0.0f) return 0.0f;
    if (loop_) return std::fmod(trackTime_, d);
    return std::min(trackTime_, d);
}

AnimationState::AnimationState(SkeletonData* data)
    : Object(data ? data->name() + " (AnimationState)" : "AnimationState"), data_(data) {}

// The flag is shared with any drain() still on the stack, which reads its own copy to learn that
// the state is gone.
AnimationState::~AnimationState() {
    *alive_ = false;
}

// Checks the data, the track number and the name in turn, logging the first that fails. A null
// result means the caller must leave the tracks untouched.
std::shared_ptr<const SkeletonData::Animation> AnimationState::resolve(int track, std::string_view name,
                                                                       const char* what) const {
    const SkeletonData* data = data_.get();
    if (!data) {
        Log::error(std::string("AnimationState.") + what + ": the skeleton data is gone");
        return nullptr;
    }
    if (track < 0 || track >= kMaxTracks) {
        Log::error(std::string("AnimationState.") + what + ": track " + std::to_string(track) +
                   " is not between 0 and " + std::to_string(kMaxTracks - 1));
        return nullptr;
    }
    auto animation = data->findAnimation(name);
    if (!animation)
        Log::error(std::string("AnimationState.") + what + ": no animation '" + std::string(name) +
                   "' in skeleton '" + data->name() + "'");
    return animation;
}

// Grows the list on demand, which may move the tracks and invalidate references to them. The index
// must already have been checked.
AnimationState::Track& AnimationState::trackAt(int index) {
    if (static_cast<size_t>(index) >= tracks_.size()) tracks_.resize(static_cast<size_t>(index) + 1);
    return tracks_[static_cast<size_t>(index)];
}

// Replaces the current entry, posting End for the old one before Start for the new. It does not
// deliver them; the caller has to drain.
void AnimationState::setCurrent(int index, std::unique_ptr<TrackEntry> entry) {
    Track& track = trackAt(index);
    if (track.current) {
        post(AnimationEventType::End, *track.current);
        retired_.push_back(std::move(track.current));
    }
    track.current = std::move(entry);
    post(AnimationEventType::Start, *track.current);
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    auto animation = resolve(track, name, "setAnimation");
    if (!animation) return nullptr;
    Track& t = trackAt(track);
    // Queued entries never started, so they are dropped without an End event.
    for (auto& queued : t.queue)
        retired_.push_back(std::move(queued));
    t.queue.clear();
    std::unique_ptr<TrackEntry> entry(new TrackEntry(track, std::move(animation), loop, 0.0f));
    TrackEntry* raw = entry.get();
    setCurrent(track, std::move(entry));
    // A listener may replace the new entry during delivery, yet the pointer stays good because the
    // entry is only retired. It is null when a listener destroyed the state.
    return drain() ? raw : nullptr;
}

TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    if (!std::isfinite(delay)) {
        Log::error("AnimationState.addAnimation: the delay must be a finite number of seconds");
        return nullptr;
    }
    auto animation = resolve(track, name, "addAnimation");
    if (!animation) return nullptr;
    Track& t = trackAt(track);
    const TrackEntry* last = !t.queue.empty() ? t.queue.back().get() : t.current.get();
    // With nothing to follow, the entry becomes current at once. A positive delay then holds it
    // back in advance(), and apply() skips it meanwhile.
    if (!last) {
        std::unique_ptr<TrackEntry> entry(new TrackEntry(track, std::move(animation), loop, std::max(delay, 0.0f)));
        TrackEntry* raw = entry.get();
        setCurrent(track, std::move(entry));
        return drain() ? raw : nullptr;
    }
    if (delay <= 0.0f) {
        // From the start of the entry ahead to the end of its pass: a queued entry has not played yet, so
        // that is one whole pass; a playing looping one ends the pass it is in.
        const float d = last->duration();
        // With a duration of 2 and track time 5, a looping entry gives 2 * (1 + 2) = 6, the end of
        // its third pass; a delay of -0.5 makes that 5.5. A non-looping entry already past its end
        // is followed from its present time.
        if (d > 0.0f) {
            if (last->loop_)
                delay += d * (1.0f + std::floor(last->trackTime_ / d));
            else
                delay += std::max(d, last->trackTime_);
        } else {
            delay += last->trackTime_;
        }
    }
    t.queue.push_back(std::unique_ptr<TrackEntry>(new TrackEntry(track, std::move(animation), loop, delay)));
    // Nothing was posted on this path, so there is nothing to drain.
    return t.queue.back().get();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    Track& t = tracks_[static_cast<size_t>(track)];
    for (auto& queued : t.queue)
        retired_.push_back(std::move(queued));
    t.queue.clear();
    if (t.current) {
        post(AnimationEventType::End, *t.current);
        retired_.push_back(std::move(t.current));
    }
    drain();
}

void AnimationState::clearTracks() {
    auto alive = alive_;
    for (size_t i = 0; i < tracks_.size() && *alive; ++i)
        clearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::current(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)].current.get();
}

std::vector<const TrackEntry*> AnimationState::queue(int track) const {
    std::vector<const TrackEntry*> out;
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return out;
    for (const auto& entry : tracks_[static_cast<size_t>(track)].queue)
        out.push_back(entry.get());
    return out;
}

void AnimationState::setTimeScale(float scale) {
    // Zero is allowed and freezes the tracks. Negative values are refused because the handover and
    // completion checks rely on time not running backwards.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::warning("AnimationState.timeScale: " + std::to_string(scale) + " refused, it stays " +
                     std::to_string(timeScale_));
        return;
    }
    timeScale_ = scale;
}

void AnimationState::update(float delta) {
    // During delivery a listener's caller may still hold a retired entry, so a nested update
    // leaves them alone.
    if (!draining_) retired_.clear();
    if (!std::isfinite(delta) || delta < 0.0f) delta = 0.0f;
    delta *= timeScale_;
    // advance() only posts events, so no listener can change the track list during this loop.
    for (size_t i = 0; i < tracks_.size(); ++i)
        advance(static_cast<int>(i), tracks_[i], delta);
    drain();
}

void AnimationState::advance(int index, Track& track, float delta) {
    TrackEntry* entry = track.current.get();
    if (!entry) return;
    if (entry->delay_ > 0.0f) {
        entry->delay_ -= delta;
        if (entry->delay_ > 0.0f) return;
        // The time left after the delay is played: a delay of 0.3 and a step of 0.5 start the
        // entry at 0.2.
        delta = -entry->delay_;
        entry->delay_ = 0.0f;
    }
    const float from = entry->trackTime_;
    entry->trackTime_ += delta;
    checkComplete(*entry, from, entry->trackTime_);
    // Hand over as long as the next entry is due; the time past its start is its own playing time.
    while (!track.queue.empty() && entry->trackTime_ >= track.queue.front()->delay_) {
        // With a delay of 2 and track time 2.3, the next entry starts 0.3 in, so long frames lose
        // no time. Several short entries can pass in one update.
        const float over = entry->trackTime_ - track.queue.front()->delay_;
        std::unique_ptr<TrackEntry> next = std::move(track.queue.front());
        track.queue.erase(track.queue.begin());
        next->delay_ = 0.0f;
        next->trackTime_ = over;
        setCurrent(index, std::move(next));
        entry = track.current.get();
        // Checked after setCurrent(), so an entry that starts and finishes within one step posts
        // Start before Complete.
        checkComplete(*entry, 0.0f, over);
    }
}

void AnimationState::checkComplete(TrackEntry& entry, float from, float to) {
    const float d = entry.duration();
    if (entry.loop_) {
        // A pass of no length completes whenever time moves on.
        bool done = d > 0.0f ? std::floor(to / d) > std::floor(from / d) : to > from || !entry.completed_;
        if (!done) return;
    } else {
        // A non-looping entry completes once, though its track time keeps growing for the queue's
        // sake.
        if (entry.completed_ || to < d) return;
    }
    entry.completed_ = true;
    post(AnimationEventType::Complete, entry);
}

void AnimationState::apply(SkeletonPose& pose) const {
    // Tracks are applied in index order, so where two drive the same channel the higher one wins.
    // Channels that no track drives keep the value the caller put in the pose.
    for (const Track& track : tracks_) {
        const TrackEntry* entry = track.current.get();
        if (!entry || entry->delay_ > 0.0f) continue;
        const float time = entry->animationTime();
        for (const SkeletonData::Track& channel : entry->animation_->tracks) {
            const float value = channel.evaluate(time);
            auto it = pose.find(channel.channel);
            if (it != pose.end())
                it->second = value;
            else
                pose.emplace(channel.channel, value);
        }
    }
}

int AnimationState::addListener(Listener listener) {
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void AnimationState::removeListener(int id) {
    // During delivery the slot is only emptied, so the indices in drain() stay right; the slot is
    // erased when delivery ends.
    for (auto& slot : listeners_)
        if (slot.id == id) slot.listener = nullptr;
    if (!draining_) std::erase_if(listeners_, [](const ListenerSlot& s) { return !s.listener; });
}

void AnimationState::post(AnimationEventType type, const TrackEntry& entry) {
    events_.push_back({type, entry.track_, entry.animation_->name});
}

// Delivers pending events in order and returns false if a listener destroyed the state, after
// which no member may be touched. A call from within a listener returns at once, and the outer
// loop delivers whatever was added.
bool AnimationState::drain() {
    if (draining_) return true;
    draining_ = true;
    auto alive = alive_;
    // Runs however the drain ends: delivered, thrown out of by a listener, or the state destroyed under it.
    struct Done {
        AnimationState* state;
        std::shared_ptr<bool> alive;
        ~Done() {
            if (!*alive) return;
            state->draining_ = false;
            // If a listener threw, the events after the failed one remain and go out with the next
            // drain.
            if (state->nextEvent_ >= state->events_.size()) {
                state->events_.clear();
                state->nextEvent_ = 0;
            }
            std::erase_if(state->listeners_, [](const ListenerSlot& s) { return !s.listener; });
        }
    } done{this, alive};
    while (nextEvent_ < events_.size()) {
        // The event is copied and the position moved on before any listener runs: posting may
        // reallocate the list, and an event whose listener throws is not sent again.
        const AnimationEvent event = events_[nextEvent_++];
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (!listeners_[i].listener) continue;
            // The copy keeps the function alive while it runs, even if it removes itself or adds a
            // listener that makes the list reallocate. The size is read anew each time, so a
            // listener added now also hears this event.
            Listener listener = listeners_[i].listener;
            listener(event);
            if (!*alive) return false;
        }
    }
    return true;
}

}  // namespace fern
