#include "engine/render/BuiltinShaders.h"

#include "engine/render/Shader.h"

namespace fern {

namespace {

// Image effects draw after the scene, whatever queue they declare.
constexpr int kOverlayQueue = 4000;

}  // namespace

void registerBuiltinShaders(ShaderRegistry& shaders) {
    // The UI blur: pass 0 down-samples, passes 1 and 2 blur along each axis; "_DownSampleValue" spreads the
    // taps.
    shaders.add("Shop/CardDraw/RapidBlurEffect", {{"_DownSampleValue", 0.0f}}, kOverlayQueue, 3);
}

}  // namespace fern
