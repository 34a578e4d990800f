/*
 * Looks up prepared targets by index, switches their objects so that the chosen one shows, and
 * keeps an object turned along a fixed offset.
 */
#include "host/geometry/TargetHolder.h"

namespace fern::host {

namespace {

template <class T>
T* entryAt(const std::vector<Ref<T>>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

}  // namespace

Transform* TargetHolder::GetTrans(int index) const {
    return entryAt(TransTargets, index);
}

SceneObject* TargetHolder::GetObject(int index) const {
    return entryAt(ObjectTargets, index);
}

void TargetHolder::ShowObject(int index) {
    // With three entries, ShowObject(1) turns 0 off, 1 on and 2 off; empty references are skipped.
    // An object listed twice ends in the state its last position gives it.
    for (size_t i = 0; i < ObjectTargets.size(); ++i)
        if (SceneObject* object = ObjectTargets[i].get()) object->setActive(static_cast<int>(i) == index);
}

void TargetHolder::ShowTarget(int index) {
    for (size_t i = 0; i < TransTargets.size(); ++i)
        if (Transform* t = TransTargets[i].get()) t->sceneObject()->setActive(static_cast<int>(i) == index);
}

void CxRKeep::update() {
    Transform* t = transform();
    // The offset is added to the current position, so moving the object does not change its
    // facing.
    t->lookAt(t->position() + TargetOffset);
}

}  // namespace fern::host
