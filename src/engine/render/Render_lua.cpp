/*
 * Makes rendering available to Lua scripts on one lua_State. registerRenderBindings is the entry
 * point: it registers the render component types, then binds Ray, the enums, the render objects,
 * the renderers and the camera in turn. The enums are written out name by name, so a new C++
 * enumerator does not reach these tables by itself.
 */
#include <optional>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBindings.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTextureFormat.h"
#include "engine/render/Texture.h"

namespace fern::lua {
namespace {

// The getters return by value, so a script receives a copy of the origin or direction, not a
// reference into the ray.
void bindRay(lua_State* L) {
    Class<Ray>(L, "Ray")
        .constructor([](Vector3 origin, Vector3 direction) { return Ray(origin, direction); })
        .property("origin", [](const Ray& r) { return r.origin; })
        .property("direction", [](const Ray& r) { return r.direction; })
        .method("GetPoint", [](const Ray& r, float distance) { return r.getPoint(distance); });
}

}  // namespace

void bindRenderEnums(lua_State* L) {
    using F = RenderTextureFormat;
    // These strings repeat those of renderTextureFormatName by hand. The two lists have to be kept
    // in step, or a script's name for a format and the name C++ reports would differ.
    Enum(L, "RenderTextureFormat")
        .value("ARGB32", F::ARGB32)
        .value("Depth", F::Depth)
        .value("ARGBHalf", F::ARGBHalf)
        .value("Shadowmap", F::Shadowmap)
        .value("RGB565", F::RGB565)
        .value("ARGB4444", F::ARGB4444)
        .value("ARGB1555", F::ARGB1555)
        .value("Default", F::Default)
        .value("ARGB2101010", F::ARGB2101010)
        .value("DefaultHDR", F::DefaultHDR)
        .value("ARGB64", F::ARGB64)
        .value("ARGBFloat", F::ARGBFloat)
        .value("RGFloat", F::RGFloat)
        .value("RGHalf", F::RGHalf)
        .value("RFloat", F::RFloat)
        .value("RHalf", F::RHalf)
        .value("R8", F::R8)
        .value("ARGBInt", F::ARGBInt)
        .value("RGInt", F::RGInt)
        .value("RInt", F::RInt)
        .value("BGRA32", F::BGRA32)
        .value("RGB111110Float", F::RGB111110Float)
        .value("RG32", F::RG32)
        .value("RGBAUShort", F::RGBAUShort)
        .value("RG16", F::RG16);
    using T = TextureFormat;
    // The two format enums share names but not numbers: R8 is 16 above and 63 here, ARGB32 is 0
    // above and 5 here. A number taken from one table and used as the other means a different
    // layout or none, as 16 is RGHalf here.
    Enum(L, "TextureFormat")
        .value("Alpha8", T::Alpha8)
        .value("ARGB4444", T::ARGB4444)
        .value("RGB24", T::RGB24)
        .value("RGBA32", T::RGBA32)
        .value("ARGB32", T::ARGB32)
        .value("RGB565", T::RGB565)
        .value("R16", T::R16)
        .value("RGBA4444", T::RGBA4444)
        .value("BGRA32", T::BGRA32)
        .value("RHalf", T::RHalf)
        .value("RGHalf", T::RGHalf)
        .value("RGBAHalf", T::RGBAHalf)
        .value("RFloat", T::RFloat)
        .value("RGFloat", T::RGFloat)
        .value("RGBAFloat", T::RGBAFloat)
        .value("ETC_RGB4", T::ETC_RGB4)
        .value("ETC2_RGBA8", T::ETC2_RGBA8)
        .value("ASTC_4x4", T::ASTC_4x4)
        .value("R8", T::R8);
    // Color and SolidColor are two names for one value, so scripts may use either, and the value
    // alone cannot tell which was written.
    Enum(L, "CameraClearFlags")
        .value("Skybox", CameraClearFlags::Skybox)
        .value("SolidColor", CameraClearFlags::SolidColor)
        .value("Color", CameraClearFlags::SolidColor)
        .value("Depth", CameraClearFlags::Depth)
        .value("Nothing", CameraClearFlags::Nothing);
    Enum(L, "LightType")
        .value("Spot", LightType::Spot)
        .value("Directional", LightType::Directional)
        .value("Point", LightType::Point)
        .value("Area", LightType::Area);
    Enum(L, "LightShadows")
        .value("None", LightShadows::None)
        .value("Hard", LightShadows::Hard)
        .value("Soft", LightShadows::Soft);
    Enum(L, "FilterMode")
        .value("Point", FilterMode::Point)
        .value("Bilinear", FilterMode::Bilinear)
        .value("Trilinear", FilterMode::Trilinear);
    Enum(L, "TextureWrapMode")
        .value("Repeat", TextureWrapMode::Repeat)
        .value("Clamp", TextureWrapMode::Clamp)
        .value("Mirror", TextureWrapMode::Mirror);
}

void registerRenderBindings(lua_State* L) {
    // RenderSystem's constructor makes this call too, so the component types are registered
    // whichever of the two comes first.
    registerRenderComponents();
    bindRay(L);
    bindRenderEnums(L);
    bindRenderObjects(L);
    bindAnimatedRenderers(L);
    bindLineRenderer(L);
    bindScreenLine(L);
    bindCamera(L);
}

}  // namespace fern::lua
