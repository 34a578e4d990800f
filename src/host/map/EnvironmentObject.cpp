/*
 * Translates the environment settings into global shader keywords and values on each update. The
 * editor and fog keywords are switched as exclusive groups, because a global keyword stays on
 * until it is disabled. Fog colour and parameters are written even with fog off; the keywords
 * select the fog mode.
 */
#include "host/map/EnvironmentObject.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderSystem.h"
#include "host/map/MapGridBase.h"

namespace fern::host {

namespace {

constexpr const char* kFogKeywords[] = {"LINEAR_FOG_ON", "EXP_FOG_ON", "EXP2_FOG_ON"};

}  // namespace

void EnvironmentObject::awake() {
    // A light that is already assigned is kept.
    if (!directionalLight) directionalLight = sceneObject()->getComponent<Light>();
}

void EnvironmentObject::UpdateShader() {
    RenderSystem* render = RenderSystem::current();
    // Without a renderer there are no globals to write to.
    if (!render) return;
    ShaderGlobals& globals = render->shaderGlobals();
    const bool running = MapGridBase::GameRunning();
    globals.enableKeyword(running ? "EDITOR_OFF" : "EDITOR_ON");
    globals.disableKeyword(running ? "EDITOR_ON" : "EDITOR_OFF");
    render->quality().setShadowDistance(data.shadowDistance);
    if (const Light* light = directionalLight.get()) {
        const Vector3 forward = light->transform()->forward();
        globals.set("_SunDir", Vector4(forward.x, forward.y, forward.z, 0.0f));
    }
    if (!data.fog) {
        for (const char* keyword : kFogKeywords)
            globals.disableKeyword(keyword);
    } else if (data.fogMode >= 1 && data.fogMode <= 3) {
        for (int mode = 1; mode <= 3; ++mode) {
            // The keyword table is in mode order, so mode 2 selects index 1, "EXP_FOG_ON", and
            // turns the other two off.
            if (mode == data.fogMode)
                globals.enableKeyword(kFogKeywords[mode - 1]);
            else
                globals.disableKeyword(kFogKeywords[mode - 1]);
        }
    }
    globals.set("_FogColor", data.LinearFogColor);
    const float start = data.fogStartDistance;
    const float end = data.fogEndDistance;
    // A linear fog of no width has no ramp: the factor stays 1 (clear) rather than dividing by zero.
    const float width = end - start;
    // Slope and offset form the ramp distance * slope + offset: a start of 0 and an end of 300
    // give -1/300 and 1, hence 1 at distance 0, 0.5 at 150 and 0 at 300.
    const float slope = width != 0.0f ? -1.0f / width : 0.0f;
    const float offset = width != 0.0f ? end / width : 1.0f;
    globals.set("_FogParam", Vector4(data.fogDensity * 1.2f, 0.0f, slope, offset));
}

}  // namespace fern::host
