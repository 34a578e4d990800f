/*
 * Looks up the transform on first request and reuses that pointer afterwards.
 */
#include "host/core/TBase.h"

#include "engine/core/Transform.h"

namespace fern::host {

Transform* TBase::T() {
    if (!_T) _T = transform();
    return _T;
}

}  // namespace fern::host
