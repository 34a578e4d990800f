/*
 * Exposes shaders, materials, textures, renderers, lights and the render services to Lua.
 * bindRenderObjects() runs one helper per group, and each helper registers a class with its
 * constructors, properties and methods. Objects that scripts construct are handed to the running
 * RenderSystem, which owns them, while Lua receives a plain pointer. Bindings that need that
 * system look it up at call time and throw an error naming the script member when there is none.
 */
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBindings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace fern::lua {
namespace {

// Looks the system up on each call instead of keeping it, so bindings can be registered before a
// render system runs. `member` is the name as a script writes it and starts the error text.
RenderSystem& runningRender(const char* member) {
    RenderSystem* system = RenderSystem::current();
    if (!system) throw std::runtime_error(std::string(member) + ": no render system is running");
    return *system;
}

// Render objects made by scripts belong to the render system (a renderer or camera may use them after the
// script dropped its value) until the script destroys them.
template <class T>
T* adopt(const char* member, std::unique_ptr<T> object) {
    // The object already exists when the system is looked up. If that throws, the unique_ptr frees
    // it, so nothing leaks. On success the returned pointer does not own the object.
    return runningRender(member).adopt(std::move(object));
}

void destroyRenderObject(Object* object, const char* member) {
    // Destroying nil does nothing, and as this comes before the lookup, it does not even need a
    // running render system.
    if (!object) return;
    // A false result means that the system does not own the object as a script-made one, which is
    // reported as an error. The name is read only on that path, since the pointer must not be used
    // after a successful destroy.
    if (!runningRender(member).destroy(object))
        throw std::runtime_error(std::string(member) + ": '" + object->name() + "' was not made by a script");
}

// Shader gets no constructor here: scripts obtain one with Shader.Find. The Global functions are
// static because they set values that belong to no single shader or material.
void bindShader(lua_State* L) {
    Class<Shader>(L, "Shader")
        .staticMethod("Find", [](std::string_view name) { return Shader::find(name); })
        .property("renderQueue", &Shader::renderQueue)
        .property("passCount", &Shader::passCount)
        .property("isSupported", &Shader::isSupported)
        .staticMethod("SetGlobalFloat", &Shader::setGlobalFloat)
        .staticMethod("SetGlobalInt", &Shader::setGlobalInt)
        .staticMethod("SetGlobalVector", &Shader::setGlobalVector)
        .staticMethod("SetGlobalColor", &Shader::setGlobalColor)
        .staticMethod("SetGlobalTexture", &Shader::setGlobalTexture)
        .staticMethod("SetGlobalMatrix", &Shader::setGlobalMatrix)
        .staticMethod("GetGlobalFloat", &Shader::getGlobalFloat)
        .staticMethod("GetGlobalVector", &Shader::getGlobalVector)
        .staticMethod("GetGlobalColor", &Shader::getGlobalColor)
        .staticMethod("GetGlobalTexture", &Shader::getGlobalTexture)
        .staticMethod("GetGlobalMatrix", &Shader::getGlobalMatrix)
        .staticMethod("EnableKeyword", &Shader::enableKeyword)
        .staticMethod("DisableKeyword", &Shader::disableKeyword)
        .staticMethod("IsKeywordEnabled", &Shader::isKeywordEnabled);
}

void bindMaterial(lua_State* L) {
    using M = Material;
    // Material.new has two forms, chosen by the argument: a Shader starts a new material, a
    // Material is copied. The colour bindings use lambdas because setColor exists both with and
    // without a property name, and a bare member pointer would be ambiguous.
    Class<M>(L, "Material")
        .constructor([](Shader* shader) {
            // Checked here so that a script gets a readable error before the null pointer reaches
            // the constructor.
            if (!shader) throw std::runtime_error("Material.new: the shader is nil");
            return adopt("Material.new", std::make_unique<M>(shader));
        })
        .constructor([](M* source) {
            // Must come before the next line, which dereferences the pointer for both the copy and
            // its name.
            if (!source) throw std::runtime_error("Material.new: the material is nil");
            // The copy takes over the source's name and is owned by the render system on its own,
            // so source and copy are destroyed separately.
            return adopt("Material.new", M::copyOf(*source, source->name()));
        })
        .staticMethod("Destroy", [](M* m) { destroyRenderObject(m, "Material.Destroy"); })
        .property("shader", &M::shader, &M::setShader)
        .property(
            "color", [](const M& m) { return m.color(); }, [](M& m, Color c) { m.setColor(c); })
        .property("mainTexture", &M::mainTexture, &M::setMainTexture)
        .property("mainTextureScale", &M::mainTextureScale, &M::setMainTextureScale)
        .property("mainTextureOffset", &M::mainTextureOffset, &M::setMainTextureOffset)
        .method("SetTextureScale", &M::setTextureScale)
        .method("GetTextureScale", &M::textureScale)
        .method("SetTextureOffset", &M::setTextureOffset)
        .method("GetTextureOffset", &M::textureOffset)
        .property("renderQueue", &M::renderQueue, &M::setRenderQueue)
        .property("passCount", &M::passCount)
        .property("shaderKeywords", &M::shaderKeywords, &M::setShaderKeywords)
        .method("SetFloat", &M::setFloat)
        .method("GetFloat", &M::getFloat)
        .method("SetInt", &M::setInt)
        .method("GetInt", &M::getInt)
        .method("SetVector", &M::setVector)
        .method("GetVector", &M::getVector)
        .method("SetColor", [](M& m, std::string_view name, Color c) { m.setColor(name, c); })
        .method("GetColor", [](const M& m, std::string_view name) { return m.getColor(name); })
        .method("SetTexture", &M::setTexture)
        .method("GetTexture", &M::getTexture)
        .method("SetMatrix", &M::setMatrix)
        .method("GetMatrix", &M::getMatrix)
        .method("HasProperty", &M::hasProperty)
        .method("EnableKeyword", &M::enableKeyword)
        .method("DisableKeyword", &M::disableKeyword)
        .method("IsKeywordEnabled", &M::isKeywordEnabled);
}

void bindTextures(lua_State* L) {
    // Registered before Texture2D and RenderTexture, which name it as their base. Destroy takes
    // the base pointer, so one function serves both kinds. Width and height have no setter: a
    // script fixes them when it constructs the texture.
    Class<Texture>(L, "Texture")
        .property("width", &Texture::width)
        .property("height", &Texture::height)
        .property("filterMode", &Texture::filterMode, &Texture::setFilterMode)
        .property("wrapMode", &Texture::wrapMode, &Texture::setWrapMode)
        .staticMethod("Destroy", [](Texture* t) { destroyRenderObject(t, "Texture.Destroy"); });
    Class<Texture2D>(L, "Texture2D")
        .base<Texture>()
        .constructor([](int w, int h, std::optional<TextureFormat> format) {
            // Without a format argument the texture is RGBA32.
            return adopt("Texture2D.new",
                         std::make_unique<Texture2D>(w, h, format.value_or(TextureFormat::RGBA32)));
        })
        .property("format", &Texture2D::format)
        .method("Apply", &Texture2D::apply);
    using R = RenderTexture;
    Class<R>(L, "RenderTexture")
        .base<Texture>()
        .constructor([](int w, int h, std::optional<int> depth, std::optional<RenderTextureFormat> format) {
            // Texture size is required, the rest is optional: RenderTexture.new(256, 256) gets
            // depth 0 and the Default format. Depth, format and antiAliasing can also be set
            // afterwards through the properties below.
            return adopt(
                "RenderTexture.new",
                std::make_unique<R>(w, h, depth.value_or(0), format.value_or(RenderTextureFormat::Default)));
        })
        .property("depth", &R::depth, &R::setDepth)
        .property("format", &R::format, &R::setFormat)
        .property("antiAliasing", &R::antiAliasing, &R::setAntiAliasing)
        .method("Create", &R::create)
        .method("Release", &R::release)
        .method("IsCreated", &R::isCreated)
        .staticMethod("GetTemporary",
                      [](int w, int h, std::optional<int> depth, std::optional<RenderTextureFormat> format,
                         std::optional<int> antiAliasing) {
                          // Temporaries come from the system's own pool and do not pass through
                          // adopt(), so they go back with ReleaseTemporary. GetTemporary(256, 256)
                          // asks for depth 0, the Default format and an antiAliasing of 1.
                          return runningRender("RenderTexture.GetTemporary")
                              .temporaries()
                              .get(w, h, depth.value_or(0), format.value_or(RenderTextureFormat::Default),
                                   antiAliasing.value_or(1));
                      })
        .staticMethod("ReleaseTemporary", [](R* texture) {
            // Returns the texture to the pool of the system running now, which has to be the one
            // that handed it out.
            runningRender("RenderTexture.ReleaseTemporary").temporaries().release(texture);
        });
}

void bindRenderers(lua_State* L) {
    using R = Renderer;
    // Component is not bound in this group, so it must already be registered when
    // base<Component>() names it. Renderer in turn comes before MeshRenderer and SpriteRenderer,
    // which build on it.
    Class<R>(L, "Renderer")
        .base<Component>()
        .property("sortingOrder", &R::sortingOrder, &R::setSortingOrder)
        .property("sortingLayerName", &R::sortingLayerName, &R::setSortingLayerName)
        .property("sortingLayerID", &R::sortingLayerID, &R::setSortingLayerID)
        .property(
            "material", [](R& r) { return r.material(); }, &R::setMaterial)
        .property("sharedMaterial", &R::sharedMaterial, &R::setSharedMaterial)
        .property(
            "materials", [](R& r) { return r.materials(); }, &R::setMaterials)
        .property("sharedMaterials", &R::sharedMaterials, &R::setSharedMaterials);
    Class<MeshRenderer>(L, "MeshRenderer")
        .base<Renderer>()
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("castShadows", &MeshRenderer::castShadows);
    Class<SpriteRenderer>(L, "SpriteRenderer")
        .base<Renderer>()
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
    // Light derives from Component directly, not from Renderer, so it has no materials or sorting.
    // Its members are bound as fields: a script's write goes straight to the member and no setter
    // runs.
    Class<Light>(L, "Light")
        .base<Component>()
        .field("type", &Light::lightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("cullingMask", &Light::cullingMask);
}

void bindServices(lua_State* L) {
    StaticClass<Graphics>(L, "Graphics")
        .function("Blit", [](Texture* source, RenderTexture* destination, std::optional<Material*> material,
                             std::optional<int> pass) {
            // Called only for its check: the returned reference is dropped, but a missing render
            // system raises an error that names Graphics.Blit.
            runningRender("Graphics.Blit");
            // A left-out material and an explicit nil both end as a null pointer, which means a
            // plain copy. A left-out pass becomes -1, which runs the material's passes in turn.
            return Graphics::blit(source, destination, material.value_or(nullptr), pass.value_or(-1));
        });
    // These are answers about the device, so the properties have getters only. They are bound
    // directly and do not go through runningRender() here.
    StaticClass<SystemInfo>(L, "SystemInfo")
        .function("SupportsRenderTextureFormat", &SystemInfo::supportsRenderTextureFormat)
        .function("SupportsTextureFormat", &SystemInfo::supportsTextureFormat)
        .property("supportsImageEffects", &SystemInfo::supportsImageEffects)
        .property("supportsRenderTextures", &SystemInfo::supportsRenderTextures)
        .property("maxTextureSize", &SystemInfo::maxTextureSize)
        .property("supportedRenderTargetCount", &SystemInfo::supportedRenderTargetCount)
        .property("graphicsDeviceName", &SystemInfo::graphicsDeviceName);
    // The bindings below outlive this function, so each captures the helper by value; a reference
    // to this local would dangle. It captures nothing itself and finds the settings anew on each
    // call, so scripts reach those of the system running at that moment.
    auto quality = [](const char* member) -> QualitySettings& { return runningRender(member).quality(); };
    // Property getters and setters pass the same member name, so an error reads alike for both.
    // The optional bool of the three level functions is accepted and ignored: a call with it acts
    // the same as one without.
    StaticClass<QualitySettings>(L, "QualitySettings")
        .property("names", [quality] { return quality("QualitySettings.names").names(); })
        .function("GetQualityLevel",
                  [quality] { return quality("QualitySettings.GetQualityLevel").qualityLevel(); })
        .function("SetQualityLevel",
                  [quality](int level, std::optional<bool>) {
                      // Range checks are left to QualitySettings: with its six levels,
                      // SetQualityLevel(9) logs a warning and selects level 5, "Ultra".
                      quality("QualitySettings.SetQualityLevel").setQualityLevel(level);
                  })
        .function(
            "IncreaseLevel",
            [quality](std::optional<bool>) { quality("QualitySettings.IncreaseLevel").increaseLevel(); })
        .function(
            "DecreaseLevel",
            [quality](std::optional<bool>) { quality("QualitySettings.DecreaseLevel").decreaseLevel(); })
        .property(
            "antiAliasing", [quality] { return quality("QualitySettings.antiAliasing").antiAliasing(); },
            [quality](int v) { quality("QualitySettings.antiAliasing").setAntiAliasing(v); })
        .property(
            "vSyncCount", [quality] { return quality("QualitySettings.vSyncCount").vSyncCount(); },
            [quality](int v) { quality("QualitySettings.vSyncCount").setVSyncCount(v); })
        .property(
            "lodBias", [quality] { return quality("QualitySettings.lodBias").lodBias(); },
            [quality](float v) { quality("QualitySettings.lodBias").setLodBias(v); })
        .property(
            "maximumLODLevel",
            [quality] { return quality("QualitySettings.maximumLODLevel").maximumLODLevel(); },
            [quality](int v) { quality("QualitySettings.maximumLODLevel").setMaximumLODLevel(v); })
        .property(
            "masterTextureLimit",
            [quality] { return quality("QualitySettings.masterTextureLimit").masterTextureLimit(); },
            [quality](int v) { quality("QualitySettings.masterTextureLimit").setMasterTextureLimit(v); })
        .property(
            "shadowDistance",
            [quality] { return quality("QualitySettings.shadowDistance").shadowDistance(); },
            [quality](float v) { quality("QualitySettings.shadowDistance").setShadowDistance(v); })
        .property(
            "pixelLightCount",
            [quality] { return quality("QualitySettings.pixelLightCount").pixelLightCount(); },
            [quality](int v) { quality("QualitySettings.pixelLightCount").setPixelLightCount(v); });
}

}  // namespace

// Classes that share a base are registered within one helper, base first. A new class whose base
// sits in another helper would make the order of these calls matter.
void bindRenderObjects(lua_State* L) {
    bindShader(L);
    bindMaterial(L);
    bindTextures(L);
    bindRenderers(L);
    bindServices(L);
}

}  // namespace fern::lua
