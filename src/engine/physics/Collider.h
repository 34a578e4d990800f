#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace fern {

class PhysicsWorld;
class Rigidbody;
struct PhysicsBody;

// The geometry of a collider in its object's local space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};  // box
    float radius = 0.5f;              // sphere, capsule
    float height = 2.0f;              // capsule, end to end
    int direction = 1;                // capsule axis: 0 x, 1 y, 2 z
};

// A collider on its object's layer. Alone it is static; with a Rigidbody on the same object or above it, it
// is (part of) that body's shape. While enabled and active it is in the physics world of the running engine;
// a trigger reports the colliders that enter it and stops nothing.
class Collider : public Component {
public:
    FERN_OBJECT(Collider, Component)

    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vector3 center() const { return shape_.center; }
    void setCenter(Vector3 center);

    const ColliderShape& shape() const { return shape_; }
    // The body this collider shapes (the nearest enabled Rigidbody on its object or an ancestor), or null
    // when it is static.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // The world's record of this collider while it takes part (physics internals).
    PhysicsBody* physicsBody() const { return body_; }

protected:
    explicit Collider(ColliderShape::Kind kind);
    // Tells the world the shape changed.
    void shapeChanged();

    ColliderShape shape_;

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    PhysicsBody* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
public:
    FERN_OBJECT(BoxCollider, Collider)
    BoxCollider() : Collider(ColliderShape::Kind::Box) {}
    Vector3 size() const { return shape_.size; }
    void setSize(Vector3 size);
};

class SphereCollider : public Collider {
public:
    FERN_OBJECT(SphereCollider, Collider)
    SphereCollider() : Collider(ColliderShape::Kind::Sphere) {}
    float radius() const { return shape_.radius; }
    void setRadius(float radius);
};

class CapsuleCollider : public Collider {
public:
    FERN_OBJECT(CapsuleCollider, Collider)
    CapsuleCollider() : Collider(ColliderShape::Kind::Capsule) {}
    float radius() const { return shape_.radius; }
    void setRadius(float radius);
    float height() const { return shape_.height; }
    void setHeight(float height);
    int direction() const { return shape_.direction; }
    void setDirection(int axis);
};

}  // namespace fern
