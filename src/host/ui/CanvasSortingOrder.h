#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// Puts a canvas nested in a UI panel into the panel's drawing order: before its first frame, a canvas on
// this object whose order is relative (-20..20) gets the order of the nearest canvas above it added, or the
// manager's top order when no canvas holds it; then the component disables itself.
class CanvasSortingOrder : public Component {
public:
    FERN_OBJECT(CanvasSortingOrder, Component)

    void start() override;

    int defaultMax = 0;  // kept for templates; nothing reads it
};

}  // namespace fern::host
