#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace fern {

// A widget event: listeners added with an id and removed by it. Listeners may add or remove listeners
// (themselves included) while the event is dispatched: one removed is not called afterwards, one added is
// called from the next dispatch on. A listener may also dispatch the event again.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns the id for removeListener (ids start at 1; an empty listener is refused with 0).
    int addListener(Listener listener) {
        if (!listener) return 0;
        int id = nextId_++;
        entries_.push_back({id, std::move(listener), true});
        return id;
    }
    // False for unknown or already removed ids.
    bool removeListener(int id) {
        for (Entry& e : entries_) {
            if (e.id == id && e.live) {
                e.live = false;
                compact();
                return true;
            }
        }
        return false;
    }
    void removeAllListeners() {
        for (Entry& e : entries_)
            e.live = false;
        compact();
    }
    int listenerCount() const {
        return static_cast<int>(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live; }));
    }

    void invoke(Args... args) {
        // Only the entries present when the dispatch began; new ones are appended behind this bound.
        const size_t count = entries_.size();
        ++depth_;
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (!entries_[i].live) continue;
            // A copy: the listener may add entries, which can move the vector.
            Listener call = entries_[i].listener;
            call(args...);
        }
        --depth_;
        compact();
    }

private:
    struct Entry {
        int id;
        Listener listener;
        bool live;
    };
    void compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    std::vector<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace fern
