/*
 * Builds a random star field once in start and redraws it in every lateUpdate. start hands the
 * points, widths and colours to a ScreenLine; after that, only the plane distance is passed on
 * each frame.
 */
#include "host/actions/CreateStars.h"

#include <algorithm>

#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenLine.h"

namespace fern::host {

void CreateStars::start() {
    const size_t count = static_cast<size_t>(std::max(numberOfStars, 0));
    stars = PointSet{};
    stars.name = "Stars";
    stars.points.reserve(count);
    stars.widths.reserve(count);
    stars.colors.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        stars.points.push_back(Random::onUnitSphere() * kRadius);
        stars.widths.push_back(Random::range(1.5f, 2.5f));
        // The added 0.25 keeps a star from being black even for a random 0; a random 0.5 gives
        // grey 0.625.
        const float v = Random::value() * 0.75f + 0.25f;
        stars.colors.push_back(Color(v, v, v, 1.0f));
    }
    ScreenLine* drawn = ScreenLine::create(stars.name, stars.points, 1.0f, Color(1, 1, 1, 1), LineTopology::Points);
    drawn->widths = stars.widths;
    drawn->colors = stars.colors;
    drawn->space = ScreenLine::Space::World;
    line = Ref<ScreenLine>(drawn);
}

void CreateStars::lateUpdate() {
    const Camera* camera = Camera::main();
    // A far plane at 1000 gives 999, which keeps the canvas just inside the camera's view.
    stars.planeDistance = camera ? camera->farClipPlane() - 1.0f : 0.0f;
    ++stars.redraws;
    if (ScreenLine* drawn = line.get()) {
        drawn->planeDistance = stars.planeDistance;
        drawn->draw();
    }
}

void CreateStars::onDestroy() {
    // The set goes with the star field.
    if (line) ScreenLine::remove(stars.name);
}

}  // namespace fern::host
