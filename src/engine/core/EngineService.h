#pragma once

namespace fern {

// An engine-wide service of a module above core (physics, navigation): owned by its engine, made on first
// use through Engine::service<T>(), destroyed after every scene object. The engine tells it of each fixed
// step (after the components' fixedUpdate) and of each frame (after the components' update).
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void fixedStep() {}
    virtual void frameUpdate() {}
    // What the frame profiler calls the service's time.
    virtual const char* profileName() const { return "engine service"; }
};

}  // namespace fern
