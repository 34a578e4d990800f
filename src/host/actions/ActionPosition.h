#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fern {
class RectTransform;
class SceneObject;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// Where the position actions (moves and curves) write: a UI object moves by its anchored position in 2D (z
// is 0 on reading and dropped on writing), any other object by its local position in 3D. A target that is
// gone reads as zero and takes no writes.

// Settles the mode for `target`: true (2D) with `rt` set for a UI object, false with `t` set otherwise.
bool settlePositionMode(SceneObject* target, Ref<Transform>& t, Ref<RectTransform>& rt);
Vector3 readPosition(bool b2D, const Ref<Transform>& t, const Ref<RectTransform>& rt);
void writePosition(bool b2D, const Ref<Transform>& t, const Ref<RectTransform>& rt, Vector3 position);

}  // namespace fern::host::Game
