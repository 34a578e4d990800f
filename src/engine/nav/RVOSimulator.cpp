/*
 * Runs local avoidance for the controllers that joined it. Each frame's update passes the frame
 * time to advance, which decides whether a step is due; stepNow then copies the controllers into
 * their agents, steps the rvo simulation and carries the avoidance flags back. Membership is held
 * on both sides, in controllers_ here and in the controller's sim_ and agent_, so join, leave and
 * onDestroy change both together.
 */
#include "engine/nav/RVOSimulator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/nav/RVOController.h"

namespace fern {

namespace {
Ref<RVOSimulator> activeSimulator;
}  // namespace

RVOSimulator* RVOSimulator::active() {
    return activeSimulator.alive() ? activeSimulator.get() : nullptr;
}

float RVOSimulator::deltaTime() const {
    return desiredSimulationFPS > 0 ? 1.0f / static_cast<float>(desiredSimulationFPS) : lastStep_;
}

MovementPlane RVOSimulator::plane() const {
    // XY: the plane's x along world x, its y along world y, its normal toward -z.
    return movementPlane == AvoidancePlane::XY ? MovementPlane(Quaternion::euler(-90.0f, 0.0f, 0.0f))
                                               : MovementPlane();
}

int RVOSimulator::addObstacle(const std::vector<Vector3>& points, bool closed) {
    MovementPlane p = plane();
    std::vector<Vector2> inPlane;
    inPlane.reserve(points.size());
    for (Vector3 point : points)
        inPlane.push_back(p.toPlane(point));
    return simulator_.addObstacle(inPlane, closed);
}

void RVOSimulator::awake() {
    if (!active()) activeSimulator = this;
}

void RVOSimulator::onDestroy() {
    if (activeSimulator.get() == this) activeSimulator = nullptr;
    // Unhooks the controllers so that their later onDisable does not call leave on a destroyed
    // simulator.
    for (auto& c : controllers_)
        if (c) {
            c->sim_ = nullptr;
            c->agent_ = -1;
        }
    controllers_.clear();
}

void RVOSimulator::join(RVOController& controller) {
    controller.sim_ = this;
    controller.agent_ = simulator_.addAgent({});
    controllers_.emplace_back(&controller);
    // Needs sim_ and agent_ set first: the sync returns early without the one and finds its agent
    // by the other.
    controller.syncToAgent();
}

void RVOSimulator::leave(RVOController& controller) {
    if (controller.sim_ != this) return;
    simulator_.removeAgent(controller.agent_);
    controller.sim_ = nullptr;
    controller.agent_ = -1;
    std::erase_if(controllers_, [&](const Ref<RVOController>& r) { return !r || r.get() == &controller; });
}

void RVOSimulator::update() {
    Engine* engine = Engine::current();
    if (engine) advance(engine->time().deltaTime());
}

void RVOSimulator::advance(float frameDelta) {
    if (desiredSimulationFPS <= 0) {
        stepNow(frameDelta);
        return;
    }
    accumulated_ += frameDelta;
    float step = deltaTime();
    // With a step of 0.05, a 0.18 frame starting from zero steps once and keeps min(0.13, 0.05) =
    // 0.05, so the next frame steps again and the other 0.08 is dropped.
    if (accumulated_ < step) return;
    // One step per frame at most: a slow frame does not pile up steps.
    accumulated_ = std::min(accumulated_ - step, step);
    stepNow(step);
}

void RVOSimulator::stepNow(float dt) {
    // Written this way round, the test rejects NaN as well as zero and negative times.
    if (!(dt > 0.0f)) return;
    lastStep_ = dt;
    std::erase_if(controllers_, [](const Ref<RVOController>& r) { return !r.alive(); });
    for (auto& c : controllers_)
        c->syncToAgent();
    simulator_.step(dt, false);
    for (auto& c : controllers_) {
        rvo::Agent& a = simulator_.agent(c->agent_);
        // Only raised here, so a flag from one step survives later steps until consumeInVO reads
        // it.
        if (a.inVO) c->inVO_ = true;
        a.inVO = false;
    }
}

}  // namespace fern
