/*
 * Looks up the rectangle transform on first request, through the owning scene object.
 */
#include "host/core/RTBase.h"

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

RectTransform* RTBase::RT() {
    if (!_rt && sceneObject()) _rt = sceneObject()->rectTransform();
    return _rt;
}

}  // namespace fern::host
