#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Phases.h"

namespace fern {

// The components taking part in one per-frame phase. Components may be added or removed while the list runs:
// a removed one is skipped from then on, an added one waits for the next run. Holes left by removals are
// closed after the outermost run.
class PhaseList {
public:
    explicit PhaseList(Phase phase) : index_(static_cast<int>(phase)) {}

    void add(Component* c);     // no-op when already listed
    void remove(Component* c);  // no-op when not listed
    size_t size() const { return items_.size() - holes_; }

    template <class F>
    void run(F&& f) {
        ++depth_;
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            // Components live apart on the heap: with many of them every call would wait on memory for the
            // component's virtual table pointer, so the one a few places ahead is fetched meanwhile. The
            // list is read by index each time, as a call may add to it.
            if (i + kPrefetchAhead < n) __builtin_prefetch(items_[i + kPrefetchAhead]);
            Component* c = items_[i];
            if (c) f(c);
        }
        --depth_;
        if (depth_ == 0 && holes_ > 0) compact();
    }

private:
    static constexpr size_t kPrefetchAhead = 16;
    void compact();

    int index_;
    std::vector<Component*> items_;
    size_t holes_ = 0;
    int depth_ = 0;
};

}  // namespace fern
