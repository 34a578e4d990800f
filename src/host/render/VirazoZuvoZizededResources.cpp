// Resources of the post-processing stack: the command buffers, the per-frame fog values, the colour lookup
// tables, the fog noise texture and the eye adaptation textures and mesh.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "host/render/ColorGrading.h"
#include "host/render/FogNoise.h"
#include "host/render/MersenneTwister.h"
#include "host/render/ShaderProperties.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace fern::host {

namespace sp = ShaderProperties;

namespace {

// Out-of-range values are clamped first, then rounded to the nearest byte: 0.5 becomes 127.5 and
// is stored as 128, and -0.5 becomes 0.
uint8_t unitToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The texels of a readable texture as colours; false for layouts that keep no readable pixels.
bool readTexels(const Texture2D& t, std::vector<Color>& out) {
    const auto& px = t.pixels();
    const size_t n = static_cast<size_t>(t.width()) * static_cast<size_t>(t.height());
    const int bpp = bytesPerPixel(t.format());
    // A pixel array longer than width times height is accepted, and only the first n texels are
    // read.
    if (bpp == 0 || px.size() < n * static_cast<size_t>(bpp)) return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &px[i * static_cast<size_t>(bpp)];
        // The byte order depends on the format: in ARGB32 alpha is byte 0, in BGRA32 blue is.
        // RGB24 gets alpha 1, while single-channel formats repeat their value in all four
        // channels, alpha included.
        switch (t.format()) {
            case TextureFormat::RGBA32: out[i] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}; break;
            case TextureFormat::ARGB32: out[i] = {p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, p[0] / 255.0f}; break;
            case TextureFormat::BGRA32: out[i] = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f}; break;
            case TextureFormat::RGB24: out[i] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f}; break;
            case TextureFormat::R8:
            case TextureFormat::Alpha8: out[i] = {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f}; break;
            default: return false;
        }
    }
    return true;
}

}  // namespace

void VirazoZuvoZizeded::UpdateFogParameters() {
    const Property& p = property;
    if (!p.volumetricFog || !mMaterialVolumetricFog || !cam) return;
    Material& fog = *mMaterialVolumetricFog;
    // The inverse projection takes a clip position to camera space, then the camera matrix takes
    // it to world space. The product must stay in this order.
    fog.setMatrix(sp::_FogClipToWorld, cam->cameraToWorldMatrix() * cam->projectionMatrix().inverse());
    if (p.fogWindSpeed <= 0.0f) return;
    Engine* engine = Engine::current();
    const int frame = engine ? engine->time().frameCount() : 0;
    // The wind offset moves once per frame even if this runs several times in it. lastFrameCount
    // starts at -1, so frame 0 counts as new.
    if (frame == lastFrameCount) return;
    lastFrameCount = frame;
    const float dt = engine ? engine->time().deltaTime() : 0.0f;
    // The offset accumulates, so a changed wind speed alters the drift from here on without making
    // the fog jump. With dt 0.02, speed 5 and scale 0.1 it moves by 0.01 times the direction.
    fogWindDir = fogWindDir + p.fogWindDirection * (dt * p.fogWindSpeed * p.fogNoiseScale);
    fog.setVector(sp::_FogWindDir, Vector4(fogWindDir, 0.0f));
}

// A set flag asks for a new recording. It stays set while the effect is off or its material, its
// buffer or the camera is missing, so the request is met as soon as all of them are there.
void VirazoZuvoZizeded::RefreshCommandBuffers() {
    if (!cam) return;
    if (property.ambientOcclusion && mMaterialAmbientOcclusion && aoCommandBuffer && initAoCommandBuffer) {
        // The buffer leaves the camera before it is emptied and filled again; adding it without
        // this step could attach the same buffer twice.
        cam->removeCommandBuffer(CameraEvent::AfterImageEffectsOpaque, aoCommandBuffer.get());
        aoCommandBuffer->clear();
        recordAoBuffer();
        cam->addCommandBuffer(CameraEvent::AfterImageEffectsOpaque, aoCommandBuffer.get());
        initAoCommandBuffer = false;
    }
    if (property.volumetricFog && mMaterialVolumetricFog && fogCommandBuffer && initFogCommandBuffer) {
        cam->removeCommandBuffer(CameraEvent::AfterImageEffectsOpaque, fogCommandBuffer.get());
        fogCommandBuffer->clear();
        recordFogBuffer();
        cam->addCommandBuffer(CameraEvent::AfterImageEffectsOpaque, fogCommandBuffer.get());
        initFogCommandBuffer = false;
    }
}

Texture2D* VirazoZuvoZizeded::ensureAoNoise() {
    if (aoNoiseTex) return aoNoiseTex.get();
    aoNoiseTex = std::make_unique<Texture2D>(4, 4, TextureFormat::RGB24, "HBAO noise");
    aoNoiseTex->setFilterMode(FilterMode::Point);
    aoNoiseTex->setWrapMode(TextureWrapMode::Repeat);
    std::vector<uint8_t> bytes(4 * 4 * 3);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Each texel takes its own pair of numbers: (0, 0) uses entries 0 and 1, and (3, 3)
            // uses 30 and 31, so the table needs at least 32 entries.
            const float r1 = MersenneTwister::Numbers[static_cast<size_t>(8 * i + 2 * j)];
            const float r2 = MersenneTwister::Numbers[static_cast<size_t>(8 * i + 2 * j + 1)];
            // A number of 1 would stand for a third of a turn. For r1 = 0.75 the angle is a
            // quarter turn, so the texel stores cosine 0 and sine 255.
            const float angle = r1 * 2.0f * std::numbers::pi_v<float> / 3.0f;
            // Texel (i, j), i along x: stored as given, so 8-bit channels hold the negative cosines as 0.
            const size_t at = static_cast<size_t>((j * 4 + i) * 3);
            bytes[at] = unitToByte(std::cos(angle));
            bytes[at + 1] = unitToByte(std::sin(angle));
            bytes[at + 2] = unitToByte(r2);
        }
    aoNoiseTex->setPixels(std::move(bytes));
    aoNoiseTex->apply();
    return aoNoiseTex.get();
}

// Material values and texture sizes are taken from the camera and the settings at recording time.
// A change of resolution, field of view or quality has no effect on the buffer until
// initAoCommandBuffer is set again.
void VirazoZuvoZizeded::recordAoBuffer() {
    const Property& p = property;
    Material& ao = *mMaterialAmbientOcclusion;
    const int W = cam->pixelWidth(), H = cam->pixelHeight();
    // Tangent of half the field of view, with degrees turned into radians: 60 degrees gives
    // tan(30) = 0.577.
    const float t = std::tan(cam->fieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.0f);
    const float aspect = static_cast<float>(W) / static_cast<float>(std::max(1, H));
    // Scale in xy and offset in zw: u from 0 to 1 maps to -t * aspect up to t * aspect, and v from
    // 0 to 1 maps to t down to -t, so the vertical axis is flipped.
    ao.setVector(sp::_UVToView, {2.0f * t * aspect, -2.0f * t, -t * aspect, t});
    ao.setTexture(sp::_NoiseTex, ensureAoNoise());
    ao.setFloat(sp::_Radius, p.radius * 0.5f * static_cast<float>(W) / (2.0f * t));
    // Worked out once here instead of per pixel; a radius of 0.5 gives -4. The radius must not be
    // 0, and the bias used below must stay under 1, since both end up in divisors.
    ao.setFloat(sp::_NegInvRadius2, -1.0f / (p.radius * p.radius));
    ao.setFloat(sp::_AngleBias, p.bias);
    ao.setFloat(sp::_AOmultiplier, 2.0f / (1.0f - p.bias));
    ao.setFloat(sp::_Intensity, p.aoIntensity);
    ao.setFloat(sp::_MaxDistance, p.maxDistance);
    ao.setColor(sp::_BaseColor, p.baseColor);

    CommandBuffer& cb = *aoCommandBuffer;
    using Id = RenderTargetIdentifier;
    cb.getTemporaryRT(sp::_HBAOTex, W, H, 0, FilterMode::Bilinear, singleChannelFormat);
    cb.setRenderTarget(Id::temporary(sp::_HBAOTex));
    cb.clearRenderTarget(false, true, Color::white());
    // Quality 0 to 3 is the pass index itself, as the four occlusion passes come first in
    // HBAOPass. The clamp keeps other values away from the blur passes.
    cb.blit(Id::cameraTarget(), Id::temporary(sp::_HBAOTex), &ao, std::clamp(p.aoQuality, 0, 3));
    if (p.aoBlur) {
        // Blurring runs at half the camera's size, so the horizontal pass also does the reduction.
        cb.getTemporaryRT(sp::_AOBlurXTex, W / 2, H / 2, 0, FilterMode::Bilinear, singleChannelFormat);
        cb.getTemporaryRT(sp::_AOBlurYTex, W / 2, H / 2, 0, FilterMode::Bilinear, singleChannelFormat);
        cb.blit(Id::temporary(sp::_HBAOTex), Id::temporary(sp::_AOBlurXTex), &ao, BlurX);
        cb.blit(Id::temporary(sp::_AOBlurXTex), Id::temporary(sp::_AOBlurYTex), &ao, BlurY);
        // The global name is pointed at the blurred texture, so the last pass reads _HBAOTex in
        // the same way whether blur is on or off.
        cb.setGlobalTexture(sp::_HBAOTex, Id::temporary(sp::_AOBlurYTex));
        cb.releaseTemporaryRT(sp::_AOBlurXTex);
    } else {
        cb.setGlobalTexture(sp::_HBAOTex, Id::temporary(sp::_HBAOTex));
    }
    cb.blit(Id::cameraTarget(), Id::cameraTarget(), &ao, p.debugAO ? Debug : Final);
    // The last blit still reads this texture through the global name, so it can be released only
    // now, unlike the horizontal one, which was finished after the second blur.
    if (p.aoBlur) cb.releaseTemporaryRT(sp::_AOBlurYTex);
    cb.releaseTemporaryRT(sp::_HBAOTex);
}

void VirazoZuvoZizeded::recordFogBuffer() {
    const Property& p = property;
    Material& fog = *mMaterialVolumetricFog;
    CommandBuffer& cb = *fogCommandBuffer;
    using Id = RenderTargetIdentifier;
    // The reduced path draws colour and depth together, so it depends on multiple render targets
    // and a depth format. If a condition fails, or the factor is 1 or less, one pass does the
    // whole fog at full size.
    const bool split = p.fogDownSampling > 1 && SystemInfo::supportedRenderTargetCount() > 2 &&
                       SystemInfo::supportsRenderTextureFormat(RenderTextureFormat::Depth);
    if (!split) {
        cb.blit(Id::cameraTarget(), Id::cameraTarget(), &fog, All);
        return;
    }
    const int w = GetScaledSize(cam->pixelWidth(), p.fogDownSampling);
    const int h = GetScaledSize(cam->pixelHeight(), p.fogDownSampling);
    cb.getTemporaryRT(sp::_DownSampleFogTex, w, h, 0, FilterMode::Bilinear,
                      SelectFormat(RenderTextureFormat::ARGBHalf, RenderTextureFormat::ARGB32));
    // Point filtering keeps depths of neighbouring texels from being averaged into a depth that
    // belongs to no surface.
    cb.getTemporaryRT(sp::_DownSampleRawDepthTex, w, h, 0, FilterMode::Point,
                      SelectFormat(RenderTextureFormat::RFloat, RenderTextureFormat::RHalf));
    cb.getTemporaryRT(sp::_DownSampleDepth, w, h, 24, FilterMode::Point, RenderTextureFormat::Depth);
    // One draw fills both colour textures, with the depth texture bound for that draw. A blit
    // takes a single destination, which is why the full-screen triangle is drawn as a mesh here.
    cb.setRenderTarget({Id::temporary(sp::_DownSampleFogTex), Id::temporary(sp::_DownSampleRawDepthTex)},
                       Id::temporary(sp::_DownSampleDepth));
    cb.drawMesh(&FullscreenTriangle(), &fog, FogDownSample);
    cb.setGlobalTexture(sp::_DownSampleFogTex, Id::temporary(sp::_DownSampleFogTex));
    cb.setGlobalTexture(sp::_DownSampleRawDepthTex, Id::temporary(sp::_DownSampleRawDepthTex));
    cb.blit(Id::cameraTarget(), Id::cameraTarget(), &fog, p.fogEdgeImprove ? ComposeEdgeImprove : Compose);
    // The compose blit above reads the fog and raw depth textures through their global names, so
    // the releases have to come after it.
    cb.releaseTemporaryRT(sp::_DownSampleFogTex);
    cb.releaseTemporaryRT(sp::_DownSampleRawDepthTex);
    cb.releaseTemporaryRT(sp::_DownSampleDepth);
}

// True means fogNoiseTex is a new object and the former one has been released, so anything still
// bound to the old texture has to be given the new one.
bool VirazoZuvoZizeded::UpdateFogNoiseTexture() {
    const Property& p = property;
    auto* source = objectCast<Texture2D>(p.fogTex.get());
    if (!source) {
        Log::warning("VirazoZuvoZizeded: the fog noise source must be a readable texture");
        return false;
    }
    // Reading the texels is the costly part, so they are cached and read again only when another
    // source texture is set or a cache is empty.
    if (p.fogTex.get() != oldFogTex.get() || noiseColors.empty() || adjustedColors.empty()) {
        if (!readTexels(*source, noiseColors)) {
            Log::warning("VirazoZuvoZizeded: the fog noise texture '" + source->name() + "' keeps no readable texels");
            return false;
        }
        adjustedColors.assign(noiseColors.size(), Color::clear());
        oldFogTex = p.fogTex;
        // The old result belongs to another source. Dropping it also makes the comparison further
        // down be skipped, so a new texture is certain to be built.
        if (fogNoiseTex) {
            releaseObject(*fogNoiseTex);
            fogNoiseTex.reset();
        }
    }
    std::vector<Color> computed;
    FogNoise::Compute(noiseColors, source->width(), p, fogSunDirection, computed);
    // The colours are computed on every call, but the texture is rebuilt only when FogNoise
    // reports a difference from the last stored result.
    if (fogNoiseTex && !FogNoise::DiffersAtStart(computed, adjustedColors)) return false;
    adjustedColors = std::move(computed);
    std::vector<uint8_t> bytes(adjustedColors.size() * 4);
    for (size_t k = 0; k < adjustedColors.size(); ++k) {
        // Four bytes per texel in RGBA order: texel 2 fills bytes 8 to 11.
        bytes[4 * k] = unitToByte(adjustedColors[k].r);
        bytes[4 * k + 1] = unitToByte(adjustedColors[k].g);
        bytes[4 * k + 2] = unitToByte(adjustedColors[k].b);
        bytes[4 * k + 3] = unitToByte(adjustedColors[k].a);
    }
    if (fogNoiseTex) releaseObject(*fogNoiseTex);
    fogNoiseTex = std::make_unique<Texture2D>(source->width(), source->height(), TextureFormat::RGBA32, "Fog noise");
    fogNoiseTex->setWrapMode(TextureWrapMode::Repeat);
    fogNoiseTex->setPixels(std::move(bytes));
    fogNoiseTex->apply();
    return true;
}

// Each texture is made on first use and then kept, so later calls only test the three pointers.
void VirazoZuvoZizeded::ensureLutTextures() {
    if (!identityLut) {
        identityLut = std::make_unique<Texture2D>(ColorGrading::kStripWidth, ColorGrading::kLutSize,
                                                  TextureFormat::RGB24, "Identity LUT");
        identityLut->setFilterMode(FilterMode::Bilinear);
        identityLut->setPixels(ColorGrading::IdentityStrip());
        identityLut->apply();
    }
    if (!internalLutTex) {
        internalLutTex = std::make_unique<RenderTexture>(ColorGrading::kStripWidth, ColorGrading::kLutSize, 0,
                                                         RenderTextureFormat::ARGB32, "Internal LUT");
        internalLutTex->setFilterMode(FilterMode::Bilinear);
    }
    if (!curveTexture) {
        curveTexture = std::make_unique<Texture2D>(ColorGrading::kCurveSamples, 1, TextureFormat::RGBA32, "Curve texture");
        // Clamping keeps a lookup at one end of the curve from blending with the opposite end.
        curveTexture->setWrapMode(TextureWrapMode::Clamp);
        curveTexture->setFilterMode(FilterMode::Bilinear);
    }
}

// Bakes the whole colour grading into one strip texture, so that the frame needs a lookup rather
// than the full calculation. initLutTex makes this a one-time job; a changed setting shows up only
// after that flag has been cleared.
void VirazoZuvoZizeded::CreateLutTex() {
    const Property& p = property;
    if (initLutTex || !mMaterialGenLut || !GetColorLookup()) return;
    ensureLutTextures();
    Material& gen = *mMaterialGenLut;
    if (p.userLut && p.contribution > 0.0f && p.lutTex) {
        userLutParam.w = p.contribution;
        gen.setTexture(sp::_UserLutTex, p.lutTex.get());
    } else {
        // Without a usable table the identity strip takes its place at full weight, so the same
        // shader path runs and the colours pass through unchanged.
        userLutParam.w = 1.0f;
        gen.setTexture(sp::_UserLutTex, identityLut.get());
    }
    gen.setVector(sp::_UserLutParams, userLutParam);
    const ColorGradingParams g = ColorGrading::FromProperty(p);
    // Sized by kCurveSamples while the loop runs over g.curve, so the curve may not hold more
    // entries than that. Entries it lacks would stay zero.
    std::vector<uint8_t> curve(static_cast<size_t>(ColorGrading::kCurveSamples) * 4);
    for (size_t k = 0; k < g.curve.size(); ++k) {
        curve[4 * k] = unitToByte(g.curve[k].r);
        curve[4 * k + 1] = unitToByte(g.curve[k].g);
        curve[4 * k + 2] = unitToByte(g.curve[k].b);
        curve[4 * k + 3] = unitToByte(g.curve[k].a);
    }
    curveTexture->setPixels(std::move(curve));
    curveTexture->apply();
    gen.setVector(sp::_WhiteBalance, Vector4(g.whiteBalance, 0.0f));
    gen.setColor(sp::_Lift, g.lift);
    gen.setVector(sp::_Gamma, Vector4(g.gamma, 0.0f));
    gen.setVector(sp::_Gain, Vector4(g.gain, 0.0f));
    gen.setVector(sp::_ContrastGainGamma, g.contrastGainGamma);
    gen.setFloat(sp::_Vibrance, g.vibrance);
    gen.setVector(sp::_HSV, g.hsv);
    gen.setVector(sp::_ChannelMixerRed, Vector4(g.mixerRed, 0.0f));
    gen.setVector(sp::_ChannelMixerGreen, Vector4(g.mixerGreen, 0.0f));
    gen.setVector(sp::_ChannelMixerBlue, Vector4(g.mixerBlue, 0.0f));
    gen.setTexture(sp::_CurveTex, curveTexture.get());
    // Each texel of the identity strip holds the colour it stands for, so passing the strip
    // through the grading shader writes the graded answer for that colour in the same place.
    Graphics::blit(identityLut.get(), internalLutTex.get(), &gen, GenLut);
    initLutTex = true;
}

void VirazoZuvoZizeded::SetLutTex() {
    if (!GetColorLookup() || !internalLutTex) return;
    // The table goes to the material that applies it: the opaque one when grading comes before
    // transparent objects, otherwise the main one used by the compose pass.
    Material* target = property.lookupBeforeTransparent ? mMaterialOpaque.get() : mMaterial.get();
    if (!target) return;
    target->setTexture(sp::_LutTex, internalLutTex.get());
    target->setVector(sp::_LutParams, lutParam);
}

// Textures are made once and survive later calls, so the adapted brightness carries over a change
// of size. The mesh and coefficients are rebuilt every time.
void VirazoZuvoZizeded::CreateEyeAdaptionResource() {
    Property& p = property;
    const RenderTextureFormat single = SelectFormat(RenderTextureFormat::RFloat, RenderTextureFormat::RHalf);
    auto make = [&](std::unique_ptr<RenderTexture>& slot, int w, const char* name, bool white) {
        if (slot) return;
        slot = std::make_unique<RenderTexture>(w, 1, 0, single, name);
        slot->create();
        // Both brightness textures start at 1, so the first frame has a defined previous value to
        // adapt from. The histogram needs no start value, as renderEyeAdaption clears it before
        // drawing.
        if (white) Graphics::clearRenderTarget(slot.get(), false, true, Color::white());
    };
    make(histogramTex, binCount, "Histogram", false);
    make(previousBrightnessTex, 1, "Previous brightness", true);
    make(brightnessTex, 1, "Brightness", true);

    if (!mesh) mesh = std::make_unique<Mesh>("Eye adaption sprites");
    const int w = std::max(1, eyeAdaptionWidth), h = std::max(1, eyeAdaptionHeight);
    // One triangle per texel: 166 x 93 gives 15438 triangles and 46314 vertices. The largest
    // level, 189 x 189, needs 107163 vertices, more than 16-bit indices can address.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    mesh->clear();
    mesh->vertices.reserve(count * 3);
    mesh->normals.reserve(count * 3);
    mesh->uv.reserve(count * 3);
    mesh->indices.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        // Points at the centre of texel i, counting along rows from v = 1 downwards. For 166 x 93,
        // texel 0 gets u = 0.5 / 166 = 0.003 and v = 1 - 0.5 / 93 = 0.995.
        const float u = static_cast<float>(i % static_cast<size_t>(w)) / w + 0.5f / w;
        const float v = 1.0f - (0.5f / h + static_cast<float>(i / static_cast<size_t>(w)) / h);
        // The sliver covers just the first of the 64 bins. A bin is 2 / 64 = 0.03125 wide in clip
        // space; at the row's centre, y = 0, the slanted edge lies at -0.9766, past the first
        // bin's centre at -0.9844 and short of the second's at -0.9531.
        mesh->vertices.insert(mesh->vertices.end(), {{-1, -1, 0}, {-0.953125f, 1, 0}, {-1, 1, 0}});
        for (int k = 0; k < 3; ++k) {
            mesh->normals.push_back({0, 0, -1});
            // All three corners share one coordinate, so a whole triangle stands for a single
            // texel of the picture.
            mesh->uv.push_back({u, v});
        }
        const auto base = static_cast<uint32_t>(3 * i);
        mesh->indices.insert(mesh->indices.end(), {base, base + 2, base + 1});
    }
    const float range = histogramLogMax - histogramLogMin;
    // Scale and offset that take a log brightness to the range 0 to 1. With limits of -8 and 4 the
    // range is 12, and a log value of 1 lands at 1 / 12 + 8 / 12 = 0.75. The two limits must
    // differ.
    histogramCoef = {1.0f / range, -histogramLogMin / range, 0.005f, 4.0f};
    // Changes the settings record itself, not a copy: a minimum of 3 with a maximum of 2 is stored
    // as 2 from then on.
    if (p.minBrightness > p.maxBrightness) p.minBrightness = p.maxBrightness;
    // Percentages become fractions and stay within 0.01 to 0.99: 70 gives 0.7 and 0 gives 0.01.
    brightnessCoef = {std::clamp(p.lowPercent, 1.0f, 99.0f) * 0.01f, std::clamp(p.highPercent, 1.0f, 99.0f) * 0.01f,
                      p.minBrightness, p.maxBrightness};
    // Each step of the bias doubles the factor: 0 gives 0.0625 and 4 gives 1. The z and w
    // components are filled every frame in renderEyeAdaption.
    brightspeedCoef.x = std::pow(2.0f, p.exposureBias - 4.0f);
}

}  // namespace fern::host
