#include "engine/text/ChangeNotice.h"

#include <algorithm>

namespace fern {

int ChangeNotice::subscribe(Listener listener) {
    const int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void ChangeNotice::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void ChangeNotice::raise() {
    ++version_;
    // Ids rather than entries are walked, because a listener may change the list under us.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const Entry& e : listeners_)
        ids.push_back(e.id);
    for (int id : ids) {
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end()) continue;
        Listener call = it->listener;  // a copy: the listener may unsubscribe itself while running
        call();
    }
}

}  // namespace fern
