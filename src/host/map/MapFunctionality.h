#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// Marks the transform whose children are a map's functional tiles; tiles under it take their editor names.
class MapFunctionality : public Component {
public:
    FERN_OBJECT(MapFunctionality, Component)
};

}  // namespace fern::host
