/*
 * Keeps each component's position in the list on the component itself, so adding and removing need
 * no search; a removal leaves a null hole for compact() to close.
 */
#include "engine/core/PhaseList.h"

namespace fern {

void PhaseList::add(Component* c) {
    if (c->phaseSlot_[index_] >= 0) return;
    c->phaseSlot_[index_] = static_cast<int32_t>(items_.size());
    items_.push_back(c);
}

void PhaseList::remove(Component* c) {
    int32_t slot = c->phaseSlot_[index_];
    if (slot < 0) return;
    items_[static_cast<size_t>(slot)] = nullptr;
    c->phaseSlot_[index_] = -1;
    ++holes_;
    // Moving entries mid-run would upset run()'s index. Otherwise, with five entries, the third
    // hole compacts (6 > 5).
    if (depth_ == 0 && holes_ * 2 > items_.size()) compact();
}

void PhaseList::compact() {
    size_t out = 0;
    for (Component* c : items_) {
        if (!c) continue;
        c->phaseSlot_[index_] = static_cast<int32_t>(out);
        items_[out++] = c;
    }
    items_.resize(out);
    holes_ = 0;
}

}  // namespace fern
