#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace fern {

// The deepest a hierarchy may nest (a root object is level 1), whether it comes from a file or from scripts:
// walks of the tree recurse, so no input may run the stack out. Real UI trees stay far below it.
inline constexpr int kMaxSceneDepth = 256;

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy itself: the parent
// and the ordered children. World values and matrices are cached and recomputed on the first read after a
// change anywhere above.
class Transform : public Component {
public:
    FERN_OBJECT(Transform, Component)

    Transform();
    ~Transform() override;

    Vector3 localPosition() const {
        syncLayout();
        return localPosition_;
    }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s);

    Vector3 position() const { return localToWorldMatrix().getPosition(); }
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
    // The scales multiplied along the parent chain (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Vector3 transformPoint(Vector3 p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
    Vector3 inverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().multiplyPoint3x4(p); }
    // Rotation only: unaffected by scale.
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }
    // Rotation and scale.
    Vector3 transformVector(Vector3 v) const { return localToWorldMatrix().multiplyVector(v); }
    Vector3 inverseTransformVector(Vector3 v) const { return worldToLocalMatrix().multiplyVector(v); }

    // Moves along the local axes (or the world axes).
    void translate(Vector3 delta, bool worldSpace = false);
    // Turns by Euler angles around the local axes (or the world axes).
    void rotate(Vector3 eulerDegrees, bool worldSpace = false);
    // Turns so that forward points at the world point.
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Transform* parent() const { return parent_; }
    // Reparents (null: to the root). With worldPositionStays the world pose is kept and the local values
    // change; without it the local values are kept. Making an object its own descendant, or nesting deeper
    // than kMaxSceneDepth, is refused.
    // Updates activeInHierarchy of the subtree and sends onEnable / onDisable as needed.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    // True when this is `ancestor` or below it.
    bool isChildOf(const Transform* ancestor) const;
    // Levels from the root down to this transform (a root is 1), and from this transform down to its deepest
    // descendant (a leaf is 1).
    int level() const;
    int subtreeHeight() const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;  // null out of range
    // Index among the parent's children (or among the world's root objects).
    int siblingIndex() const;
    void setSiblingIndex(int index);  // clamped to the valid range
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    // Descends by child names separated by '/'; "" is this transform; null when a step is missing.
    Transform* find(std::string_view path) const;

    bool isRectTransform() const { return isRect_; }

    // Counts the moments any transform's world pose went stale (a move, turn, scale or re-parent anywhere),
    // so a system that mirrors poses (physics) can skip its sync while nothing moved.
    static uint64_t poseChangeCount() { return poseChanges_; }

protected:
    // Hooks for RectTransform, whose local x and y follow from its layout inside the parent's rect.
    virtual void updateLayout() {}
    virtual void localPositionAssigned() {}
    virtual void parentChanged(bool /*worldPositionStays*/) {}
    void syncLayout() const {
        if (layoutDirty_) const_cast<Transform*>(this)->updateLayout();
    }
    void invalidateWorld();

    bool isRect_ = false;
    mutable bool layoutDirty_ = false;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    std::vector<Transform*> children_;

private:
    friend class World;
    friend class SceneObject;

    void updateWorld() const;
    void markSubtreeDirty();
    std::vector<Transform*>& siblings() const;
    void detach();
    void attachTo(Transform* parent, int index);

    static inline uint64_t poseChanges_ = 0;
    Transform* parent_ = nullptr;
    mutable Matrix4x4 localToWorld_ = Matrix4x4::identity();
    mutable Matrix4x4 worldToLocal_ = Matrix4x4::identity();
    mutable Quaternion worldRotation_;
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace fern
