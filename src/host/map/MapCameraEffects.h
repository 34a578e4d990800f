#pragma once

namespace fern::host {

// The post-processing switches the map root turns on its camera. The camera's post-processing component
// offers them; it lives in the rendering library, which sits above the map's, so the map root finds it on
// the camera's object by this interface.
class MapCameraEffects {
public:
    virtual ~MapCameraEffects() = default;
    // Anti-aliasing on or off; when on, at this quality (0 low, 1 normal).
    virtual void SetMapAntialiasing(bool on, int level) = 0;
    virtual void SetMapBloom(bool on) = 0;
};

}  // namespace fern::host
