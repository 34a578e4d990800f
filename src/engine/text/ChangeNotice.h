#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace fern {

// Says that something's inputs changed: a version that grows on every raise(), for those who poll, and a
// listener list, for those who react at once. Listeners may subscribe or unsubscribe (themselves or others)
// while being called: a listener removed during a raise is not called afterwards, one added is called from
// the next raise on.
class ChangeNotice {
public:
    using Listener = std::function<void()>;

    uint64_t version() const { return version_; }

    // Returns an id for unsubscribe().
    int subscribe(Listener listener);
    // Unknown ids are ignored.
    void unsubscribe(int id);
    size_t listenerCount() const { return listeners_.size(); }

    void raise();

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    uint64_t version_ = 0;
    int nextId_ = 1;
};

}  // namespace fern
