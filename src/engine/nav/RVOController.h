#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/nav/MovementPlane.h"

namespace fern {

class RVOSimulator;

// A unit's agent in the active RVOSimulator. Each frame its owner sets a target; the simulation answers
// with a velocity that avoids the other agents, handed out as the movement delta for a time step. The agent
// stands at the transform's position with its feet `center - height / 2` above it (XZ plane).
class RVOController : public Component {
public:
    FERN_OBJECT(RVOController, Component)

    float radius = 0.5f;
    float height = 2.0f;
    float center = 1.0f;
    float agentTimeHorizon = 2.0f;
    float obstacleTimeHorizon = 2.0f;
    int maxNeighbours = 10;
    float neighbourDist = 10.0f;
    bool locked = false;

    // Where the agent wants to go, how fast and at most how fast.
    void SetTarget(Vector3 position, float speed, float maxSpeed);
    // The move the simulation allows over deltaTime seconds (world units).
    Vector3 CalculateMovementDelta(float deltaTime);
    // A wall's normal: the agent does not head into it in the next step.
    void SetCollisionNormal(Vector3 normal);
    // Tells the agent it was moved by `delta` from outside (zero: a teleport, velocities restart).
    void Move(Vector3 delta);
    // Whether avoidance had to bend the preferred velocity since the last read; reading clears it.
    bool consumeInVO();
    Vector3 velocity() const;
    MovementPlane plane() const;

    // The simulation's agent id, -1 outside one (simulation internals).
    int agentId() const { return agent_; }
    void syncToAgent();

    void onEnable() override;
    void onDisable() override;

private:
    friend class RVOSimulator;
    RVOSimulator* simulator() const;
    void attach();

    RVOSimulator* sim_ = nullptr;
    int agent_ = -1;
    Vector3 target_;
    float desiredSpeed_ = 0.0f;
    float maxSpeed_ = 0.0f;
    bool hasTarget_ = false;
    bool inVO_ = false;
};

}  // namespace fern
