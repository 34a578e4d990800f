#pragma once

#include <functional>
#include <string_view>

namespace fern {

// Engine services below the scene (web requests, background file writes) advance here once per frame, on the
// main thread, before any component's update. Hooks run in the order they were added; the frame profiler
// times each under its name (a static string).
class FrameHooks {
public:
    static int add(std::function<void()> hook, std::string_view name = "frame hook");  // id for remove()
    static void remove(int id);
    static void runAll();
};

}  // namespace fern
