#include "host/render/PostProcessProperty.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace fern::host {

void VirazoZuvoZizeded::SetMapAntialiasing(bool on, int level) {
    property.antialiasing = on;
    if (on) property.fxaaQuality = level <= 0 ? FXAAQuality::LOW : FXAAQuality::NORMAL;
    // The quality is a keyword of the final pass, set with the other keywords.
    if (enabled()) UpdatePostProcess();
}

void VirazoZuvoZizeded::SetMapBloom(bool on) {
    property.sceneBloom = on;
    if (enabled()) UpdatePostProcess();
}

}  // namespace fern::host
