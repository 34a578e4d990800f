#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace fern {

// Makes the collider on the same object a moving body: dynamic (moved by gravity and contacts; the physics
// step writes its pose to the transform) or kinematic (follows its transform; pushes dynamic bodies).
class Rigidbody : public Component {
public:
    FERN_OBJECT(Rigidbody, Component)

    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    float drag() const { return drag_; }
    void setDrag(float drag);

    Vector3 velocity() const;
    void setVelocity(Vector3 velocity);
    // Moves a kinematic body at the next step (a dynamic one is teleported).
    void movePosition(Vector3 position);

    void onEnable() override;
    void onDisable() override;

private:
    void changed();

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    Vector3 velocity_;  // kept while the body is not in a world
};

}  // namespace fern
