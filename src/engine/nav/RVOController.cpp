/*
 * Ties a component to one agent of an rvo::Simulator. The owner's target and the public settings
 * are held here and copied into the agent by syncToAgent, which the simulator calls on joining and
 * before each step; the resulting velocity is then read back as a world-space delta. Methods that
 * touch the agent do nothing, or return zero, while no simulator is attached, and agent_ is
 * meaningful only while sim_ is set.
 */
#include "engine/nav/RVOController.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/nav/RVOSimulator.h"

namespace fern {

RVOSimulator* RVOController::simulator() const {
    return sim_;
}

void RVOController::attach() {
    // SetTarget and CalculateMovementDelta call this again, so a controller enabled before any
    // simulator was awake can still join later.
    if (sim_ || !isActiveAndEnabled()) return;
    if (RVOSimulator* s = RVOSimulator::active()) s->join(*this);
}

void RVOController::onEnable() {
    attach();
}

void RVOController::onDisable() {
    if (sim_) sim_->leave(*this);
}

MovementPlane RVOController::plane() const {
    return sim_ ? sim_->plane() : MovementPlane();
}

void RVOController::syncToAgent() {
    if (!sim_) return;
    rvo::Agent& a = sim_->simulator().agent(agent_);
    MovementPlane p = plane();
    float elevation = 0.0f;
    a.position = p.toPlane(transform()->position(), elevation);
    a.elevation = elevation + center - height * 0.5f;
    a.height = height;
    a.radius = radius;
    a.agentTimeHorizon = agentTimeHorizon;
    a.obstacleTimeHorizon = obstacleTimeHorizon;
    a.maxNeighbours = maxNeighbours;
    a.neighbourDist = neighbourDist;
    a.locked = locked;
    a.maxSpeed = maxSpeed_;
    if (!hasTarget_ || locked) {
        a.prefVelocity = {};
        return;
    }
    Vector2 toTarget = p.toPlane(target_) - a.position;
    float distance = toTarget.magnitude();
    // Aim to arrive, not to overshoot within one simulation step.
    float speed = std::min(desiredSpeed_, distance / std::max(sim_->deltaTime(), 0.0001f));
    // At 20 steps a second, a target 0.1 away caps a desired speed of 5 at 0.1 / 0.05 = 2. The
    // distance check also keeps the division away from zero.
    a.prefVelocity = distance > 0.0001f ? toTarget * (speed / distance) : Vector2{};
}

void RVOController::SetTarget(Vector3 position, float speed, float maxSpeed) {
    attach();
    target_ = position;
    desiredSpeed_ = std::max(0.0f, speed);
    maxSpeed_ = std::max(desiredSpeed_, maxSpeed);
    hasTarget_ = true;
}

Vector3 RVOController::CalculateMovementDelta(float deltaTime) {
    attach();
    if (!sim_ || locked) return {};
    rvo::Agent& a = sim_->simulator().agent(agent_);
    Vector2 separation = a.separation;
    // Cleared once read, so a second call before the next step does not apply the same push twice.
    a.separation = {};
    Vector2 move = a.velocity * deltaTime;
    // Never past the target.
    MovementPlane p = plane();
    if (hasTarget_) {
        float limit = (p.toPlane(target_) - p.toPlane(transform()->position())).magnitude();
        float m = move.magnitude();
        if (m > limit && m > 0.0f) move = move * (limit / m);
    }
    // The cap above covers only the velocity part; separation is added in full.
    Vector2 delta = move + separation;
    return p.toWorld(delta, 0.0f);
}

void RVOController::SetCollisionNormal(Vector3 normal) {
    if (!sim_) return;
    sim_->simulator().agent(agent_).collisionNormal = plane().toPlane(normal);
}

void RVOController::Move(Vector3 delta) {
    if (!sim_) return;
    rvo::Agent& a = sim_->simulator().agent(agent_);
    if (delta.sqrMagnitude() == 0.0f) {
        a.velocity = {};
        a.separation = {};
    }
    a.position += plane().toPlane(delta);
}

bool RVOController::consumeInVO() {
    bool was = inVO_;
    inVO_ = false;
    return was;
}

Vector3 RVOController::velocity() const {
    if (!sim_) return {};
    return plane().toWorld(sim_->simulator().agent(agent_).velocity, 0.0f);
}

}  // namespace fern
