#pragma once

#include <chrono>
#include <string_view>
#include <vector>

namespace fern {

// Wall time spent per part of a frame, for measuring where a game's frames go: the per-frame calls of
// components by component type, engine services, frame hooks and render callbacks by their names. Off by
// default; while off every timed site costs one branch. Names are static strings (type names, literals).
class FrameProfiler {
public:
    struct Entry {
        std::string_view name;
        double seconds = 0.0;
        int calls = 0;
    };

    static void setEnabled(bool on);
    static bool enabled() { return enabled_; }
    // Called by the engine at the end of each step: the frame's entries become lastFrame(), most time first.
    static void endFrame();
    static const std::vector<Entry>& lastFrame();

    static void add(std::string_view name, double seconds);

    // Times its own lifetime under `name` when the profiler is on.
    class Scope {
    public:
        explicit Scope(std::string_view name) : name_(name) {
            if (enabled_) start_ = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (enabled_ && start_ != std::chrono::steady_clock::time_point{})
                add(name_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string_view name_;
        std::chrono::steady_clock::time_point start_{};
    };

private:
    static inline bool enabled_ = false;
};

}  // namespace fern
