/*
 * Turns the post-processing settings of a camera into materials, shader keywords, textures and
 * command buffers. The component looks up its camera in awake, checks device support in onEnable
 * and then runs UpdatePostProcess, which applies the whole Property record and which SetProperty
 * runs again after a change. Its order matters: materials and formats come first, then the
 * companion components, and the scene texture last, because UpdateComponents sets the flag that
 * RefreshRenderTexture reads. An effect whose material could not be made is left off while the
 * others go on. destroyResources gives back what was made.
 */
#include "host/render/VirazoZuvoZizeded.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "host/render/PostProcessHooks.h"
#include "host/render/PostProcessShaders.h"
#include "host/render/ShaderProperties.h"

namespace fern::host {

namespace sp = ShaderProperties;

// The histogram's range is kept as base-2 logarithms: 0.005 becomes about -7.64 and 5.0 about
// 2.32.
VirazoZuvoZizeded::VirazoZuvoZizeded()
    : histogramLogMin(std::log2(0.005f)), histogramLogMax(std::log2(5.0f)) {}

VirazoZuvoZizeded::~VirazoZuvoZizeded() {
    destroyResources();
}

Mesh& VirazoZuvoZizeded::FullscreenTriangle() {
    static Mesh* triangle = [] {
        auto* m = new Mesh("Fullscreen Triangle");  // shared by every instance for the process's life
        // One triangle covers the whole screen: its long side runs from (-1, 3) to (3, -1) through
        // (1, 1), so the square from -1 to 1 lies inside and there is no diagonal seam as with two
        // triangles. Callers must not delete the mesh.
        m->vertices = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
        m->indices = {0, 1, 2};
        return m;
    }();
    return *triangle;
}

void VirazoZuvoZizeded::awake() {
    cam = sceneObject()->getComponent<Camera>();
    // Comes after the camera lookup, because the format depends on the camera's HDR setting.
    RefreshFormat();
}

void VirazoZuvoZizeded::onEnable() {
    if (!IsSupported()) {
        // Unsupported devices turn the component off here, before UpdatePostProcess makes any
        // material or buffer.
        setEnabled(false);
        return;
    }
    UpdatePostProcess();
}

// Takes the buffers off the camera but keeps the materials and textures, so enabling again reuses
// them; UpdatePostProcess then raises the flags that have the buffers recorded anew.
void VirazoZuvoZizeded::onDisable() {
    detachBuffer(aoCommandBuffer);
    detachBuffer(fogCommandBuffer);
}

void VirazoZuvoZizeded::update() {
    UpdateFogParameters();
}

void VirazoZuvoZizeded::lateUpdate() {
    RefreshCommandBuffers();
}

void VirazoZuvoZizeded::onDestroy() {
    destroyResources();
}

// Runs from both onDestroy and the destructor. Each slot is emptied after its release, so the
// second run finds nothing left to free. The buffers and the camera's target go first, since the
// camera must not keep pointing at objects that are about to be freed.
void VirazoZuvoZizeded::destroyResources() {
    detachBuffer(aoCommandBuffer);
    detachBuffer(fogCommandBuffer);
    if (cam && sceneTexture && cam->targetTexture() == sceneTexture.get()) cam->setTargetTexture(nullptr);
    for (auto* slot : {&histogramTex, &previousBrightnessTex, &brightnessTex, &internalLutTex, &sceneTexture})
        if (*slot) {
            (*slot)->release();
            releaseObject(**slot);
            slot->reset();
        }
    for (auto* slot : {&identityLut, &curveTexture, &aoNoiseTex, &fogNoiseTex})
        if (*slot) {
            releaseObject(**slot);
            slot->reset();
        }
    for (auto* slot : {&mMaterial, &mMaterialOpaque, &mMaterailBlit, &mMaterialBloom, &mMaterialAmbientOcclusion,
                       &mMaterialVolumetricFog, &mMaterialLumaOcclusion, &mMaterialDOF, &mMaterialEyeAdaption,
                       &mMaterialVolumeLight, &mMaterialGenLut, &mMaterialFinal})
        if (*slot) {
            releaseObject(**slot);
            slot->reset();
        }
    if (mesh) {
        releaseObject(*mesh);
        mesh.reset();
    }
}

void VirazoZuvoZizeded::detachBuffer(std::unique_ptr<CommandBuffer>& buffer) {
    if (!buffer) return;
    if (cam) cam->removeCommandBuffer(CameraEvent::AfterImageEffectsOpaque, buffer.get());
    // The buffer object survives, emptied, so UpdatePostProcess can use it again without making a
    // new one.
    buffer->clear();
}

void VirazoZuvoZizeded::SetProperty(const Property& p) {
    property = p;
    // While disabled, only the record changes; onEnable applies it later.
    if (enabled()) UpdatePostProcess();
}

bool VirazoZuvoZizeded::IsSupported() {
    if (!SystemInfo::supportsImageEffects()) {
        Log::warning("Image effects aren't supported on this device");
        return false;
    }
    // One of the two floating-point formats is enough, the same pair RefreshFormat chooses from.
    if (!SystemInfo::supportsRenderTextureFormat(RenderTextureFormat::ARGBHalf) &&
        !SystemInfo::supportsRenderTextureFormat(RenderTextureFormat::RGB111110Float)) {
        Log::warning("Floating point textures aren't supported on this device");
        return false;
    }
    RenderSystem* system = RenderSystem::current();
    if (!system || !system->shaders().get(kMainShader)) {
        Log::error("Missing shader for image effect");
        return false;
    }
    return true;
}

RenderTextureFormat VirazoZuvoZizeded::SelectFormat(RenderTextureFormat primary, RenderTextureFormat secondary) {
    if (SystemInfo::supportsRenderTextureFormat(primary)) return primary;
    if (SystemInfo::supportsRenderTextureFormat(secondary)) return secondary;
    return RenderTextureFormat::Default;
}

// Divides, then rounds down to a multiple of 4 with 4 as the least result: 1080 by 4 is 270 and
// gives 268, while 10 by 4 gives 4. A factor of 0 means no division.
int VirazoZuvoZizeded::GetScaledSize(int size, int factor) {
    const int scaled = factor != 0 ? size / factor : size;
    return std::max(4, scaled - scaled % 4);
}

void VirazoZuvoZizeded::SetMaterialKeyword(std::string_view keyword, bool enable) {
    if (!mMaterial) return;
    if (enable)
        mMaterial->enableKeyword(keyword);
    else
        mMaterial->disableKeyword(keyword);
}

void VirazoZuvoZizeded::RefreshFormat() {
    hdrFormat = SelectFormat(RenderTextureFormat::RGB111110Float, RenderTextureFormat::ARGBHalf);
    // A camera without HDR gets ARGB32 whatever the device offers, so this must follow the
    // selection above.
    if (cam && !cam->allowHDR()) hdrFormat = RenderTextureFormat::ARGB32;
    singleChannelFormat = SelectFormat(RenderTextureFormat::R8, RenderTextureFormat::RHalf);
}

Material* VirazoZuvoZizeded::makeMaterial(std::unique_ptr<Material>& slot, std::string_view shaderName) {
    // An existing material is kept, so repeated calls cost little. After a missing shader the slot
    // stays empty, and each later call looks again and logs again.
    if (slot) return slot.get();
    RenderSystem* system = RenderSystem::current();
    Shader* shader = system ? system->shaders().get(shaderName) : nullptr;
    if (!shader) {
        Log::warning("VirazoZuvoZizeded: shader '" + std::string(shaderName) + "' is missing; its effect stays off");
        return nullptr;
    }
    slot = std::make_unique<Material>(shader, std::string(shaderName));
    return slot.get();
}

void VirazoZuvoZizeded::createMaterials() {
    makeMaterial(mMaterial, kMainShader);
    makeMaterial(mMaterialOpaque, kOpaqueShader);
    makeMaterial(mMaterialBloom, kBloomShader);
    makeMaterial(mMaterialAmbientOcclusion, kHbaoShader);
    makeMaterial(mMaterialVolumetricFog, kVolumetricFogShader);
    makeMaterial(mMaterialLumaOcclusion, kLumaOcclusionShader);
    makeMaterial(mMaterialDOF, kDofShader);
    makeMaterial(mMaterialEyeAdaption, kEyeAdaptionShader);
    makeMaterial(mMaterialVolumeLight, kVolumeLightShader);
    makeMaterial(mMaterialGenLut, kGenLutShader);
    makeMaterial(mMaterialFinal, kFinalShader);
}

namespace {

// Leaves just one keyword of the group enabled, provided that "on" belongs to it. A null material
// is ignored, so callers can pass an optional material straight through.
void switchKeyword(Material* material, std::string_view on, std::initializer_list<std::string_view> group) {
    if (!material) return;
    for (std::string_view k : group)
        if (k != on) material->disableKeyword(k);
    material->enableKeyword(on);
}

}  // namespace

void VirazoZuvoZizeded::UpdatePostProcess() {
    Property& p = property;
    // 1. The camera and the textures it must render for the effects.
    cam = sceneObject()->getComponent<Camera>();
    if (cam) {
        cam->setAllowMSAA(false);
        // Depth flags are added to what the camera has and are not taken away here, so switching
        // an effect off leaves its flags set. Ambient occlusion also asks for normals, and its
        // branch covers plain depth for the other two effects.
        if (p.ambientOcclusion)
            cam->setDepthTextureMode(cam->depthTextureMode() | Camera::kDepth | Camera::kDepthNormals);
        else if (p.depthOfField || p.volumetricFog)
            cam->setDepthTextureMode(cam->depthTextureMode() | Camera::kDepth);
    }
    // 2. Materials, formats, the companion components.
    createMaterials();
    RefreshFormat();
    UpdateComponents();
    // 3. Bloom.
    applyBloomSettings();
    // 4. Ambient occlusion: the buffer is recorded before the next render.
    initAoCommandBuffer = true;
    if (!mMaterialAmbientOcclusion || !p.ambientOcclusion)
        detachBuffer(aoCommandBuffer);
    else if (!aoCommandBuffer)
        aoCommandBuffer = std::make_unique<CommandBuffer>("HBAO");
    // 5. Fog.
    if (!mMaterialVolumetricFog || !p.volumetricFog || !p.fogTex) {
        detachBuffer(fogCommandBuffer);
    } else {
        if (!fogCommandBuffer) fogCommandBuffer = std::make_unique<CommandBuffer>("FOG");
        // The custom direction wins when there is no sun light or when fogCustomDirection is set;
        // the null test comes first, so sunLight is followed only when it exists.
        fogSunDirection = !p.sunLight || p.fogCustomDirection ? p.fogSunDirection : p.sunLight->transform()->forward();
        UpdateFogNoiseTexture();
        Material& fog = *mMaterialVolumetricFog;
        fog.setTexture(sp::_FogNoiseTex, fogNoiseTex.get());
        fog.setColor(sp::_FogColor, p.fogColor);
        // Adding 1 keeps the divisor off zero when fogStepping is 0.
        fog.setVector(sp::_FogStep, {1.0f / (p.fogStepping + 1.0f), 0, 0, 0});
        fog.setVector(sp::_FogData, {p.fogBaseHeight, p.fogHeight, 1.0f / p.fogDensity, 0.01f / p.fogNoiseScale});
        initFogCommandBuffer = true;
    }
    // 6. Luma occlusion.
    if (!p.lumaOcclusion || !mMaterialLumaOcclusion) {
        switchKeyword(mMaterial.get(), "LUMAOCCLUSION_OFF", {"LUMAOCCLUSION_ON", "LUMAOCCLUSION_DEBUG", "LUMAOCCLUSION_OFF"});
    } else {
        switchKeyword(mMaterial.get(), p.showLO ? "LUMAOCCLUSION_DEBUG" : "LUMAOCCLUSION_ON",
                      {"LUMAOCCLUSION_ON", "LUMAOCCLUSION_DEBUG", "LUMAOCCLUSION_OFF"});
        if (Material* lo = mMaterialLumaOcclusion.get()) {
            switchKeyword(lo, p.directional ? "DIRECTIONAL_ON" : "DIRECTIONAL_OFF", {"DIRECTIONAL_ON", "DIRECTIONAL_OFF"});
            lumaFarams = {std::sin(p.radian), std::cos(p.radian), 0, 0};
            lo->setVector(sp::_LumaParams, lumaFarams);
            lo->setFloat(sp::_LoThreshold, p.loThreshold);
            lo->setFloat(sp::_LoRadius, p.loRadius);
            lo->setFloat(sp::_LoIntensity, p.loIntensity);
        }
    }
    // 7. Depth of field.
    if (p.depthOfField) {
        cocFormat = SelectFormat(RenderTextureFormat::R8, RenderTextureFormat::RHalf);
        // Brings the focal length into the unit of the focus distance. With a focal length of 50,
        // a focus distance of 10 and an aperture of 5.6, f is 0.05, s is 10 and y is 0.0025 /
        // (9.95 * 5.6 * 0.048), about 0.00093.
        const float f = p.focalLength / 1000.0f;
        const float s = std::max(p.focusDistance, f);
        depthOfFieldParams.x = s;
        depthOfFieldParams.y = f * f / ((s - f) * p.aperture * 0.024f * 2.0f);
    }
    switchKeyword(mMaterial.get(), mMaterialDOF && p.depthOfField ? "DEPTHOFFIELD_ON" : "DEPTHOFFIELD_OFF",
                  {"DEPTHOFFIELD_ON", "DEPTHOFFIELD_OFF"});
    // 8. Eye adaptation.
    switchKeyword(mMaterial.get(), p.eyeAdaption && mMaterialEyeAdaption ? "EYEADAPTION_ON" : "EYEADAPTION_OFF",
                  {"EYEADAPTION_ON", "EYEADAPTION_OFF"});
    // 9. Colour grading.
    switchKeyword(mMaterialGenLut.get(), p.colorGrading ? "COLORGRADING_ON" : "COLORGRADING_OFF",
                  {"COLORGRADING_ON", "COLORGRADING_OFF"});
    // 10. Volume light.
    if (mMaterialVolumeLight && p.volumeLight) {
        switchKeyword(mMaterial.get(), "VOLUMELIGHT_ON", {"VOLUMELIGHT_ON", "VOLUMELIGHT_OFF"});
        Material& vl = *mMaterialVolumeLight;
        vl.setColor(sp::_ColorThreshold, p.colorThreshold);
        vl.setFloat(sp::_LightRadius, p.volumeLightRadius);
        vl.setFloat(sp::_PowFactor, p.volumeLightPowFactor);
        vl.setFloat(sp::_DepthThreshold, p.depthThreshold);
    } else {
        switchKeyword(mMaterial.get(), "VOLUMELIGHT_OFF", {"VOLUMELIGHT_ON", "VOLUMELIGHT_OFF"});
    }
    // 11, 12. Tone mapping and the colour lookup.
    applyToneMapping();
    applyColorLookup();
    // 13. Overlay mask.
    if (p.mask && p.overlayTex) {
        switchKeyword(mMaterial.get(), "OVERLAY_ON", {"OVERLAY_ON", "OVERLAY_OFF"});
        if (mMaterial) {
            mMaterial->setTexture(sp::_OverlayTex, p.overlayTex.get());
            mMaterial->setColor(sp::_OverlayColor, p.overlayColor);
        }
    } else {
        switchKeyword(mMaterial.get(), "OVERLAY_OFF", {"OVERLAY_ON", "OVERLAY_OFF"});
    }
    // 14. Vignette.
    if (p.vignette) {
        switchKeyword(mMaterial.get(), "VIGNETTE_ON", {"VIGNETTE_ON", "VIGNETTE_OFF"});
        if (mMaterial) {
            mMaterial->setColor(sp::_VignetteColor, p.vignetteColor);
            // The third value slides from 6 at roundness 0 to 1 at roundness 1; 0.5 gives 3.5.
            mMaterial->setVector(sp::_VignetteParam,
                                 {p.vignetteIntensity * 3.0f, p.vignetteSmoothness * 5.0f,
                                  (1.0f - p.vignetteRoundness) * 6.0f + p.vignetteRoundness, 0.0f});
        }
    } else {
        switchKeyword(mMaterial.get(), "VIGNETTE_OFF", {"VIGNETTE_ON", "VIGNETTE_OFF"});
    }
    // 15. Anti-aliasing quality (whether the pass runs is the chain's decision).
    switchKeyword(mMaterialFinal.get(), p.fxaaQuality == FXAAQuality::LOW ? "FXAA_LOW" : "FXAA_NORMAL",
                  {"FXAA_LOW", "FXAA_NORMAL"});
    // 16. The reduced-resolution scene texture.
    RefreshRenderTexture();
}

void VirazoZuvoZizeded::applyBloomSettings() {
    const Property& p = property;
    if (!mMaterial || !mMaterialBloom || !p.sceneBloom) {
        // The main material may be null here; switchKeyword accepts that.
        switchKeyword(mMaterial.get(), "BLOOM_OFF", {"BLOOM_ON", "BLOOM_OFF"});
        return;
    }
    switchKeyword(mMaterial.get(), "BLOOM_ON", {"BLOOM_ON", "BLOOM_OFF"});
    const float threshold = p.sceneBloomThreshold;
    // The knee widens the threshold into a soft range, and the small constant keeps 0.25 / knee
    // finite when the soft knee or the threshold is 0. Threshold 1 with a soft knee of 0.5 gives a
    // curve of about (0.5, 1, 0.5, 1).
    const float knee = threshold * p.sceneBloomSoftKnee + 0.00001f;
    sceneBloomCurve = {threshold - knee, 2.0f * knee, 0.25f / knee, threshold};
    mMaterialBloom->setVector(sp::_SceneBloomCurve, sceneBloomCurve);
    mMaterial->setFloat(sp::_SceneBloomIntensity, std::max(0.0f, p.sceneBloomIntensity));
    mMaterial->setFloat(sp::_SceneBloomContrast, p.sceneBloomContrast);
    mMaterial->setFloat(sp::_SceneBloomMidPoint, p.sceneBloomMidPoint);
    switchKeyword(mMaterial.get(), p.coverPlayer ? "COVERPLAYER_ON" : "COVERPLAYER_OFF",
                  {"COVERPLAYER_ON", "COVERPLAYER_OFF"});
}

void VirazoZuvoZizeded::applyToneMapping() {
    const Property& p = property;
    const std::initializer_list<std::string_view> group = {"TONEMAPPING_ACES", "TONEMAPPING_FILMIC",
                                                              "TONEMAPPING_OFF"};
    // Both materials are reset first, because lookupBeforeTransparent may have changed since the
    // last run; otherwise the material used before would keep its tone mapping alongside the new
    // one.
    switchKeyword(mMaterial.get(), "TONEMAPPING_OFF", group);
    switchKeyword(mMaterialOpaque.get(), "TONEMAPPING_OFF", group);
    if (!p.toneMapping) return;
    Material* target = p.lookupBeforeTransparent ? mMaterialOpaque.get() : mMaterial.get();
    if (!target) return;
    if (p.toneMappingType == ToneMappingType::ACES) {
        switchKeyword(target, "TONEMAPPING_ACES", group);
        target->setFloat(sp::_AdaptedLum, p.exposure);
    } else {
        switchKeyword(target, "TONEMAPPING_FILMIC", group);
    }
}

void VirazoZuvoZizeded::applyColorLookup() {
    const Property& p = property;
    const std::initializer_list<std::string_view> group = {"COLORLOOKUP_ON", "COLORLOOKUP_OFF"};
    if (!GetColorLookup() || !mMaterialGenLut) {
        switchKeyword(mMaterial.get(), "COLORLOOKUP_OFF", group);
        switchKeyword(mMaterialOpaque.get(), "COLORLOOKUP_OFF", group);
        return;
    }
    ensureLutTextures();
    lutParam = userLutParam = {1.0f / 1024.0f, 1.0f / 32.0f, 31.0f, 1.0f};
    // The two materials get opposite keywords, so the lookup is not applied twice.
    switchKeyword(mMaterialOpaque.get(), p.lookupBeforeTransparent ? "COLORLOOKUP_ON" : "COLORLOOKUP_OFF", group);
    switchKeyword(mMaterial.get(), p.lookupBeforeTransparent ? "COLORLOOKUP_OFF" : "COLORLOOKUP_ON", group);
}

bool VirazoZuvoZizeded::GetColorLookup() const {
    return property.colorGrading || (property.userLut && property.contribution > 0.0f);
}

// Keeps the companion components in step with the settings. A missing one is added, and one no
// longer wanted is disabled and handed to the world for destruction. Once a camera is found,
// either a RiviveFinal or a blit camera ends up linked to this component.
void VirazoZuvoZizeded::UpdateComponents() {
    if (!cam) return;
    SceneObject* self = sceneObject();
    if (property.lookupBeforeTransparent) {
        RiviveOpaque* opaque = self->getComponent<RiviveOpaque>();
        if (!opaque) opaque = self->addComponent<RiviveOpaque>();
        opaque->postProcess = this;
    } else if (RiviveOpaque* opaque = self->getComponent<RiviveOpaque>()) {
        opaque->setEnabled(false);
        Engine::current()->world().destroy(opaque);
    }

    auto useFinal = [&] {
        initBlitCamera = false;
        RiviveFinal* final = self->getComponent<RiviveFinal>();
        // In the fallback at the end, the RiviveFinal found may be the one destroyed a few steps
        // earlier in this same call, so a destroyed one is replaced by a new one.
        if (!final || final->isDestroyed()) final = self->addComponent<RiviveFinal>();
        final->postProcess = this;
    };
    Transform* child = transform()->find(kBlitCameraName);
    if (!property.reduceResolution) {
        if (child) {
            child->sceneObject()->setActive(false);
            Engine::current()->world().destroy(child->sceneObject());
        }
        useFinal();
        return;
    }
    if (RiviveFinal* final = self->getComponent<RiviveFinal>()) {
        final->setEnabled(false);
        Engine::current()->world().destroy(final);
    }
    if (!child) {
        Template* tmpl = Engine::current()->resources().loadTemplate(kBlitCameraTemplate);
        SceneObject* made = tmpl ? instantiate(*tmpl, transform()) : nullptr;
        if (made) {
            // Later runs find the child by this name, so without it they would make another one.
            made->setName(std::string(kBlitCameraName));
            child = made->transform();
        }
    }
    BlitCamera* blit = child ? child->sceneObject()->getComponent<BlitCamera>() : nullptr;
    if (!blit) {
        // A child without a BlitCamera is of no use, so it is removed and the full-resolution path
        // takes over.
        if (child) {
            child->sceneObject()->setActive(false);
            Engine::current()->world().destroy(child->sceneObject());
        }
        Log::warning("VirazoZuvoZizeded: no blit camera template at '" + std::string(kBlitCameraTemplate) +
                     "'; rendering at full resolution");
        useFinal();
        return;
    }
    blit->postProcess = this;
    if (Camera* blitCam = child->sceneObject()->getComponent<Camera>()) blitCam->setDepth(cam->depth() + 1);
    // Raised last, once a blit camera is certain: with this flag set, RefreshRenderTexture sends
    // the camera into the scene texture.
    initBlitCamera = true;
}

void VirazoZuvoZizeded::RefreshRenderTexture() {
    if (!cam) return;
    if (initBlitCamera) {
        // Keeps the camera's aspect: 1280 wide on a 1920 by 1080 camera gives 1280 * 1080 / 1920 =
        // 720. Multiplying before dividing keeps the precision, and max(1, ...) avoids a division
        // by zero.
        sceneHeight = sceneWidth * cam->pixelHeight() / std::max(1, cam->pixelWidth());
        if (sceneTexture && (sceneTexture->width() != sceneWidth || sceneTexture->height() != sceneHeight ||
                             sceneTexture->format() != hdrFormat)) {
            // The camera has to let go of the old texture before it is freed.
            if (cam->targetTexture() == sceneTexture.get()) cam->setTargetTexture(nullptr);
            sceneTexture->release();
            releaseObject(*sceneTexture);
            sceneTexture.reset();
        }
        if (!sceneTexture) {
            sceneTexture = std::make_unique<RenderTexture>(sceneWidth, sceneHeight, 24, hdrFormat, "Scene Texture");
            sceneTexture->setFilterMode(FilterMode::Bilinear);
            sceneTexture->create();
        }
        cam->setTargetTexture(sceneTexture.get());
        return;
    }
    // Full resolution again, so the texture left from a reduced run is freed. The comparison
    // leaves a target set by other code alone.
    if (sceneTexture) {
        if (cam->targetTexture() == sceneTexture.get()) cam->setTargetTexture(nullptr);
        sceneTexture->release();
        releaseObject(*sceneTexture);
        sceneTexture.reset();
    }
}

}  // namespace fern::host
