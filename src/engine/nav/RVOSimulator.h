#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/nav/AvoidanceSimulator.h"
#include "engine/nav/MovementPlane.h"

namespace fern {

class RVOController;

// Which plane the avoidance works in: XZ (y up, 3D ground) or XY (2D games).
enum class AvoidancePlane { XZ = 0, XY = 1 };

// The scene's local-avoidance simulation: steps the agents of every enabled RVOController at
// desiredSimulationFPS (0 or less: every frame) in the frame's update. The first one awake is the active one.
class RVOSimulator : public Component {
public:
    FERN_OBJECT(RVOSimulator, Component)

    static RVOSimulator* active();

    int desiredSimulationFPS = 20;
    AvoidancePlane movementPlane = AvoidancePlane::XZ;

    // Seconds between simulation steps (the last step's length before the first).
    float deltaTime() const;
    MovementPlane plane() const;
    rvo::Simulator& simulator() { return simulator_; }

    // A static wall through the world points (taken into the movement plane); closed joins the last point to
    // the first. Returns its id, or -1 for fewer than two usable points.
    int addObstacle(const std::vector<Vector3>& points, bool closed);
    void removeObstacle(int id) { simulator_.removeObstacle(id); }

    // Steps now when the simulation is due (the frame's update calls it).
    void advance(float frameDelta);
    void stepNow(float dt);

    void join(RVOController& controller);
    void leave(RVOController& controller);

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    rvo::Simulator simulator_;
    std::vector<Ref<RVOController>> controllers_;
    float accumulated_ = 0.0f;
    float lastStep_ = 0.05f;
};

}  // namespace fern
