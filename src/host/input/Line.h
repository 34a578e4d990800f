#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// A test of the screen-space line drawing: on start, one line named "Line", 2 pixels wide, across the whole
// screen from the left edge at a random height to the right edge at another.
class Line : public Component {
public:
    FERN_OBJECT(Line, Component)

    static constexpr const char* kLineName = "Line";
    static constexpr float kWidth = 2.0f;

    void start() override;
};

}  // namespace fern::host
