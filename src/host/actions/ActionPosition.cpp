/*
 * Chooses which of two position values an action moves, then reads and writes it by the flag
 * settlePositionMode returned, so a caller keeps that flag together with both refs.
 */
#include "host/actions/ActionPosition.h"

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fern::host::Game {

bool settlePositionMode(SceneObject* target, Ref<Transform>& t, Ref<RectTransform>& rt) {
    rt = target ? target->rectTransform() : nullptr;
    // Cleared before the choice so that at most one ref is set, even when the caller's refs still
    // hold an earlier target.
    t = nullptr;
    if (rt) return true;
    t = target ? target->transform() : nullptr;
    return false;
}

Vector3 readPosition(bool b2D, const Ref<Transform>& t, const Ref<RectTransform>& rt) {
    if (b2D) return rt ? Vector3(rt->anchoredPosition()) : Vector3::zero();
    return t ? t->localPosition() : Vector3::zero();
}

void writePosition(bool b2D, const Ref<Transform>& t, const Ref<RectTransform>& rt, Vector3 position) {
    if (b2D) {
        if (RectTransform* r = rt.get()) r->setAnchoredPosition({position.x, position.y});
    } else if (Transform* transform = t.get()) {
        transform->setLocalPosition(position);
    }
}

}  // namespace fern::host::Game
