/*
 * Draws one line across the screen at start, as a check of ScreenLine; without a current engine it
 * does nothing.
 */
#include "host/input/Line.h"

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/math/Random.h"
#include "engine/render/ScreenLine.h"

namespace fern::host {

void Line::start() {
    Engine* engine = Engine::current();
    if (!engine) return;
    const float width = static_cast<float>(engine->screen().width());
    const float height = static_cast<float>(engine->screen().height());
    // Columns count from 0, so a screen 1920 wide ends at x = 1919.
    std::vector<Vector3> points{Vector3(0.0f, Random::range(0.0f, height), 0.0f),
                                Vector3(width - 1.0f, Random::range(0.0f, height), 0.0f)};
    ScreenLine* line = ScreenLine::create(kLineName, std::move(points), kWidth);
    line->draw();
}

}  // namespace fern::host
