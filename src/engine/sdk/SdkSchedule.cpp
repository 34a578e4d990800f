#include "engine/sdk/SdkSchedule.h"

#include <algorithm>
#include <utility>

namespace fern {

void SdkSchedule::after(int frames, std::function<void()> event) {
    std::uint64_t delay = frames < 1 ? 1 : static_cast<std::uint64_t>(frames);
    events_.push_back({now() + delay, nextOrder_++, std::move(event)});
}

std::size_t SdkSchedule::pump() {
    ++frame_;
    std::uint64_t current = now();
    std::vector<Entry> due;
    auto firstLater = std::stable_partition(events_.begin(), events_.end(),
                                            [current](const Entry& e) { return e.dueFrame <= current; });
    due.assign(std::make_move_iterator(events_.begin()), std::make_move_iterator(firstLater));
    events_.erase(events_.begin(), firstLater);
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.dueFrame != b.dueFrame ? a.dueFrame < b.dueFrame : a.order < b.order;
    });
    // An event may schedule more (they land in events_, due on a later pump) or clear the schedule.
    for (Entry& e : due) e.event();
    return due.size();
}

}  // namespace fern
