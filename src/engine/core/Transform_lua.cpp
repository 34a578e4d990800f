/*
 * Binds Transform to Lua on top of the Component binding, mostly by handing member functions
 * straight to the class builder. Lambdas step in where the C++ signature does not fit a script
 * call: to fill in optional arguments, to build vectors from three numbers, or to return matrices
 * by value. Changes made by scripts therefore run through the same setters, checks and world
 * notifications as changes made in C++.
 */
#include <optional>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void bindTransform(lua_State* L) {
    using T = Transform;
    using V = Vector3;
    // The matrix lambdas return copies, so a script does not hold a reference into the transform's
    // cache, which a later move rewrites. Assigning parent keeps the world pose, as SetParent does
    // by default, and IsChildOf answers false for a nil ancestor.
    Class<T>(L, "Transform")
        .base<Component>()
        .property("localPosition", &T::localPosition, &T::setLocalPosition)
        .property("position", &T::position, &T::setPosition)
        .property("localRotation", &T::localRotation, &T::setLocalRotation)
        .property("rotation", &T::rotation, &T::setRotation)
        .property("localEulerAngles", &T::localEulerAngles, &T::setLocalEulerAngles)
        .property("eulerAngles", &T::eulerAngles, &T::setEulerAngles)
        .property("localScale", &T::localScale, &T::setLocalScale)
        .property("lossyScale", &T::lossyScale)
        .property("localToWorldMatrix", [](const T& t) { return t.localToWorldMatrix(); })
        .property("worldToLocalMatrix", [](const T& t) { return t.worldToLocalMatrix(); })
        .property("forward", &T::forward)
        .property("up", &T::up)
        .property("right", &T::right)
        .property("parent", &T::parent, [](T& t, T* parent) { t.setParent(parent, true); })
        .property("root", &T::root)
        .property("childCount", &T::childCount)
        .method("GetChild", &T::child)
        .method("Find", [](const T& t, std::string_view path) { return t.find(path); })
        .method("IsChildOf", [](const T& t, T* ancestor) { return ancestor && t.isChildOf(ancestor); })
        .method("SetParent",
                [](T& t, T* parent, std::optional<bool> worldPositionStays) {
                    // An omitted flag means the world pose stays and the local values are
                    // recomputed.
                    t.setParent(parent, worldPositionStays.value_or(true));
                })
        .method("GetSiblingIndex", &T::siblingIndex)
        .method("SetSiblingIndex", &T::setSiblingIndex)
        .method("SetAsFirstSibling", &T::setAsFirstSibling)
        .method("SetAsLastSibling", &T::setAsLastSibling)
        .method("TransformPoint", &T::transformPoint)
        .method("InverseTransformPoint", &T::inverseTransformPoint)
        .method("TransformDirection", &T::transformDirection)
        .method("InverseTransformDirection", &T::inverseTransformDirection)
        .method("TransformVector", &T::transformVector)
        .method("InverseTransformVector", &T::inverseTransformVector)
        .method("Translate",
                [](T& t, V delta, std::optional<bool> worldSpace) {
                    // Without the flag the delta follows the object's own axes.
                    t.translate(delta, worldSpace.value_or(false));
                })
        .method("Translate", [](T& t, float x, float y, float z) { t.translate(V(x, y, z)); })
        .method("Rotate",
                [](T& t, V eulers, std::optional<bool> worldSpace) {
                    // Without the flag the turn is about the local axes.
                    t.rotate(eulers, worldSpace.value_or(false));
                })
        .method("Rotate", [](T& t, float x, float y, float z) { t.rotate(V(x, y, z)); })
        .method("LookAt", [](T& t, V point, std::optional<V> up) { t.lookAt(point, up.value_or(V::up())); })
        .method("LookAt", [](T& t, T& target, std::optional<V> up) {
            // The target's position is read once, so the object does not keep following it.
            t.lookAt(target.position(), up.value_or(V::up()));
        });
}

}  // namespace fern::lua
