#pragma once

#include "engine/core/Object.h"

namespace fern::host {

// `object` as a T when its run-time type is one (records and tiles arrive as their bases), else null.
template <class T>
const T* mapCast(const Object& object) {
    return object.isA<T>() ? static_cast<const T*>(&object) : nullptr;
}

}  // namespace fern::host
