#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/render/RenderComponents.h"
#include "host/render/UiMeshEffects.h"

namespace fern::host {

// The rendering components scripts reach: only the UI blur is driven from scripts; quality levels, the
// post-processing stack and the camera helpers act from scenes and the engine's hooks.
void registerRenderBindings(lua_State* L) {
    registerRenderComponents();
    lua::Class<UIImageFuzzy>(L, "UIImageFuzzy")
        .base<Component>()
        .method("SetFuzzyPixel", &UIImageFuzzy::SetFuzzyPixel)
        .method("SetFuzzyValue", &UIImageFuzzy::SetFuzzyValue)
        .field("m_z", &UIImageFuzzy::m_z)
        .field("ReMaterial", &UIImageFuzzy::ReMaterial)
        .field("FuzzyPixels", &UIImageFuzzy::FuzzyPixels);
}

}  // namespace fern::host
