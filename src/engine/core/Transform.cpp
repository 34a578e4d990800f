/*
 * Keeps each transform's local pose as the stored truth and derives world matrices and rotation
 * from it on demand. Setters write local values and mark the subtree stale; updateWorld then
 * rebuilds from the topmost stale ancestor down when a world value is read. World-space setters
 * convert into the parent's space and go through the local ones. The hierarchy half edits the
 * sibling lists, which belong to the parent or, for roots, to the world, and re-parenting ends by
 * telling the world so that activation can follow.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace fern {

namespace {
// A zero parent scale cannot be divided out, so the world scale is used as it is instead of
// producing infinity; otherwise world 6 under parent 2 gives local 3.
float divideScale(float world, float parent) {
    return parent == 0.0f ? world : world / parent;
}
}  // namespace

Transform::Transform() = default;

Transform::~Transform() = default;

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    invalidateWorld();
    // Called after the store, so the hook finds the new localPosition_.
    if (isRect_) localPositionAssigned();
}

void Transform::setLocalRotation(Quaternion q) {
    // Keeps the stored rotation at unit length, which the products in updateWorld build on.
    localRotation_ = q.normalized();
    invalidateWorld();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    invalidateWorld();
}

void Transform::setPosition(Vector3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left to leave the
    // local part.
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    updateWorld();
    return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    updateWorld();
    // Inverting waits for a reader that needs it; updateWorld merely flags the old inverse as
    // stale.
    if (inverseDirty_) {
        worldToLocal_ = localToWorld_.inverse();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

// A dirty transform has only dirty descendants (a world value is always computed from the top down), so the
// walk stops at the first transform already dirty.
void Transform::invalidateWorld() {
    if (worldDirty_) return;
    // Counts the change from clean to stale, so further moves before the next read of the world
    // pose add nothing.
    ++poseChanges_;
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Transform* child : children_)
        child->invalidateWorld();
}

// Does not stop at a transform that is already dirty, so a re-parent raises poseChanges_ even when
// the moved subtree was stale before.
void Transform::markSubtreeDirty() {
    ++poseChanges_;
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Transform* child : children_)
        child->markSubtreeDirty();
}

void Transform::updateWorld() const {
    if (!worldDirty_) return;
    // A pending layout can still change localPosition_, so it has to settle before the matrix is
    // built.
    syncLayout();
    Matrix4x4 local = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Cleaning the parent first keeps the rule invalidateWorld relies on: a clean transform
        // has no dirty ancestor.
        parent_->updateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    inverseDirty_ = true;
}

void Transform::translate(Vector3 delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length is measured in world units.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(Vector3 eulerDegrees, bool worldSpace) {
    Quaternion turn = Quaternion::euler(eulerDegrees);
    // A turn about world axes multiplies from the left of the world rotation, one about local axes
    // from the right of the local rotation.
    if (worldSpace)
        setRotation(turn * rotation());
    else
        setLocalRotation(localRotation_ * turn);
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 direction = worldPoint - position();
    // Closer than about 0.000001 units there is no usable direction, and the rotation stays.
    if (direction.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(direction, worldUp));
}

// ---- hierarchy --------------------------------------------------------------------------------------------

std::vector<Transform*>& Transform::siblings() const {
    // A root has no parent to hold its list, so this needs a scene object whenever parent_ is
    // null.
    return parent_ ? parent_->children_ : sceneObject()->world().roots_;
}

void Transform::detach() {
    // The list must be fetched before parent_ is cleared, since siblings() chooses it by parent_.
    auto& list = siblings();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    parent_ = nullptr;
}

void Transform::attachTo(Transform* parent, int index) {
    // Set first so that siblings() returns the new list; an index of -1 or past the end appends.
    parent_ = parent;
    auto& list = siblings();
    if (index < 0 || index >= static_cast<int>(list.size()))
        list.push_back(this);
    else
        list.insert(list.begin() + index, this);
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    SceneObject* owner = sceneObject();
    if (!owner || parent == parent_ || parent == this) return;
    // isChildOf also walks up from the new parent, so a cycle is caught before any list is
    // touched.
    if (parent && parent->isChildOf(this)) {
        Log::error("cannot put '" + owner->name() + "' under its own descendant '" +
                   parent->sceneObject()->name() + "'");
        return;
    }
    if (parent && (!parent->sceneObject() || &parent->sceneObject()->world() != &owner->world())) {
        Log::error("cannot put '" + owner->name() + "' under a transform of another world");
        return;
    }
    // With a limit of 256, a subtree of height 6 fits under a parent at level 250, while height 7
    // would reach 257.
    if (parent && parent->level() + subtreeHeight() > kMaxSceneDepth) {
        Log::error("cannot put '" + owner->name() + "' under '" + parent->sceneObject()->name() +
                   "': objects would nest deeper than " + std::to_string(kMaxSceneDepth) + " levels");
        return;
    }
    Vector3 worldPosition, worldScale;
    Quaternion worldRotation;
    // Read before detach, because these values depend on the old parent chain.
    if (worldPositionStays) {
        worldPosition = position();
        worldRotation = rotation();
        worldScale = lossyScale();
    }
    detach();
    attachTo(parent, -1);
    if (worldPositionStays) {
        if (parent) {
            // Written to the fields directly, bypassing the setters and their
            // localPositionAssigned hook; the marking below covers the whole subtree.
            localPosition_ = parent->inverseTransformPoint(worldPosition);
            localRotation_ = (parent->rotation().inverse() * worldRotation).normalized();
            Vector3 ps = parent->lossyScale();
            localScale_ = {divideScale(worldScale.x, ps.x), divideScale(worldScale.y, ps.y),
                           divideScale(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    // Marked before the hook so that it reads fresh poses; hierarchyChanged comes last because it
    // can run component callbacks.
    markSubtreeDirty();
    parentChanged(worldPositionStays);
    owner->world().hierarchyChanged(owner);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

int Transform::level() const {
    int n = 0;
    for (const Transform* t = this; t; t = t->parent_) ++n;
    return n;
}

int Transform::subtreeHeight() const {
    // Level by level rather than by recursion: this runs before a re-parent is allowed, on any tree.
    int height = 0;
    std::vector<const Transform*> row{this}, next;
    while (!row.empty()) {
        ++height;
        next.clear();
        for (const Transform* t : row) next.insert(next.end(), t->children_.begin(), t->children_.end());
        row.swap(next);
    }
    return height;
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
    const auto& list = siblings();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int index) {
    auto& list = siblings();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal: among four siblings an index of 9 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::setAsLastSibling() {
    setSiblingIndex(static_cast<int>(siblings().size()));
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        // For "a/b" the first pass takes "a" and leaves "b". A leading or doubled slash yields an
        // empty name and fails, while a trailing slash leaves nothing more to look up.
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) return nullptr;
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            // The first child of that name wins, and a later namesake is not tried if the rest of
            // the path fails.
            if (c->sceneObject()->name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

}  // namespace fern
