#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace fern {

// A plane that movement happens in, given by a rotation: the identity is the XZ plane with y up. toPlane
// gives (plane x, plane y) and the elevation along the plane's normal; toWorld goes back.
class MovementPlane {
public:
    MovementPlane() = default;
    explicit MovementPlane(Quaternion rotation) : rotation_(rotation), inverse_(rotation.inverse()) {}

    Quaternion rotation() const { return rotation_; }
    bool isIdentity() const { return rotation_ == Quaternion::identity(); }

    Vector2 toPlane(Vector3 v) const {
        Vector3 local = isIdentity() ? v : inverse_ * v;
        return {local.x, local.z};
    }
    Vector2 toPlane(Vector3 v, float& elevation) const {
        Vector3 local = isIdentity() ? v : inverse_ * v;
        elevation = local.y;
        return {local.x, local.z};
    }
    Vector3 toWorld(Vector2 p, float elevation = 0.0f) const {
        Vector3 local{p.x, elevation, p.y};
        return isIdentity() ? local : rotation_ * local;
    }
    Vector3 normal() const { return isIdentity() ? Vector3::up() : rotation_ * Vector3::up(); }

private:
    Quaternion rotation_ = Quaternion::identity();
    Quaternion inverse_ = Quaternion::identity();
};

}  // namespace fern
