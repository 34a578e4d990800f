#include "engine/core/FrameProfiler.h"

#include <algorithm>

namespace fern {

namespace {
// A frame has a few dozen parts at most: a linear search beats a map here.
std::vector<FrameProfiler::Entry> current;
std::vector<FrameProfiler::Entry> last;
}  // namespace

void FrameProfiler::setEnabled(bool on) {
    enabled_ = on;
    current.clear();
    if (!on) last.clear();
}

void FrameProfiler::add(std::string_view name, double seconds) {
    for (Entry& e : current)
        if (e.name == name) {
            e.seconds += seconds;
            ++e.calls;
            return;
        }
    current.push_back({name, seconds, 1});
}

void FrameProfiler::endFrame() {
    if (!enabled_) return;
    std::sort(current.begin(), current.end(),
              [](const Entry& a, const Entry& b) { return a.seconds > b.seconds; });
    last.swap(current);
    current.clear();
}

const std::vector<FrameProfiler::Entry>& FrameProfiler::lastFrame() {
    return last;
}

}  // namespace fern
