#pragma once

#include <functional>

namespace fern {

// Engine services below the scene (web requests, background file writes) advance here once per frame, on the
// main thread, before any component's update. Hooks run in the order they were added.
class FrameHooks {
public:
    static int add(std::function<void()> hook);  // returns an id for remove()
    static void remove(int id);
    static void runAll();
};

}  // namespace fern
