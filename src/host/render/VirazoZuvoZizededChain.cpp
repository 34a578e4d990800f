// The frame chain of the post-processing stack: what runs at the end of the camera's render.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "host/render/ShaderProperties.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace fern::host {

namespace sp = ShaderProperties;

namespace {

// Looks the pool up on each call, so the current render system must exist. RenderImage tests for
// it before its first request.
RenderTexturePool& pool() {
    return RenderSystem::current()->temporaries();
}

// Sizes are raised to at least 1, so halving a one-pixel side keeps it at 1 instead of asking for
// an empty texture. The result can be null, and callers test it before drawing. Whoever receives
// the texture has to give it back through release() in the same frame.
RenderTexture* temporary(int w, int h, RenderTextureFormat format, FilterMode filter = FilterMode::Bilinear) {
    RenderTexture* t = pool().get(std::max(1, w), std::max(1, h), 0, format);
    if (t) t->setFilterMode(filter);
    // Taps past the edge read the edge: a repeating image would pull the opposite side in.
    if (t) t->setWrapMode(TextureWrapMode::Clamp);
    return t;
}

// Takes the pointer by reference and nulls it, so releasing the same variable twice, or one that
// was never filled, does nothing.
void release(RenderTexture*& t) {
    if (t) pool().release(t);
    t = nullptr;
}

}  // namespace

// Effects do not draw into the picture themselves: each leaves its result as a texture on the main
// material, and one Main pass then combines them with the source. For this reason every effect has
// to run before the compose step, and its temporaries must stay out of the pool until that step is
// done.
void VirazoZuvoZizeded::RenderImage(RenderTexture* source, RenderTexture* destination, bool /*isBlitCamera*/) {
    const Property& p = property;
    if (!RenderSystem::current()) return;
    // 1. Reduced resolution: the scene texture the main camera drew is the picture.
    if (initBlitCamera && p.reduceResolution && sceneTexture) source = sceneTexture.get();
    // 2. Nothing to do: a plain copy.
    const bool toneInMain = p.toneMapping && !p.lookupBeforeTransparent;
    // Tone mapping and the lookup count as work for this chain only when they are applied here.
    // With lookupBeforeTransparent set, SetLutTex binds the table to mMaterialOpaque instead of
    // the main material.
    const bool lookupInMain = GetColorLookup() && !p.lookupBeforeTransparent;
    const bool anything = p.sceneBloom || p.eyeAdaption || p.volumeLight || p.depthOfField || p.antialiasing ||
                          p.lumaOcclusion || p.mask || p.vignette || toneInMain || lookupInMain;
    // The copy is still needed when no effect is on, because the destination would otherwise not
    // receive the picture.
    if (!mMaterial || !source || !anything) {
        Graphics::blit(source, destination);
        return;
    }
    Material& main = *mMaterial;
    const int a = source->width(), b = source->height();
    source->setWrapMode(TextureWrapMode::Clamp);

    // 3. The half-resolution prefilter that bloom, eye adaptation and luma occlusion start from.
    RenderTexture* prefilter = nullptr;
    if (p.sceneBloom || p.eyeAdaption || p.lumaOcclusion) {
        // A 1334 x 750 source gives a 667 x 375 prefilter. If the request fails the pointer stays
        // null, and the three effects that start from it are skipped below.
        prefilter = temporary(a / 2, b / 2, hdrFormat);
        if (prefilter) Graphics::blit(source, prefilter, &main, DownSampleAndFilter);
    }
    // 4. to 8. The effects, each binding its result on the main material.
    RenderTexture* luma = p.lumaOcclusion && mMaterialLumaOcclusion && prefilter ? renderLumaOcclusion(prefilter) : nullptr;
    RenderTexture* bloom = p.sceneBloom && mMaterialBloom && prefilter ? renderBloom(prefilter, a, b) : nullptr;
    RenderTexture* coc = nullptr;
    RenderTexture* dof = nullptr;
    if (p.depthOfField && mMaterialDOF) renderDepthOfField(source, coc, dof);
    if (p.eyeAdaption && mMaterialEyeAdaption && prefilter) renderEyeAdaption(prefilter);
    RenderTexture* volume = p.volumeLight && cam && mMaterialVolumeLight ? renderVolumeLight(source) : nullptr;
    // 9. The lookup table.
    CreateLutTex();
    // Has to follow CreateLutTex, which makes the table on the first frame that needs it; until
    // the table exists there is nothing to bind.
    SetLutTex();
    // 10. Compose, with the anti-aliasing pass last when it is on.
    if (p.antialiasing && mMaterialFinal) {
        // The anti-aliasing pass reads the finished picture, so composing goes to an intermediate
        // texture first. Without that texture the frame is composed straight to the destination
        // and only the anti-aliasing is lost.
        RenderTexture* composed = temporary(a, b, RenderTextureFormat::ARGB32);
        if (composed) {
            Graphics::blit(source, composed, &main, Main);
            Graphics::blit(composed, destination, mMaterialFinal.get(), AA);
            release(composed);
        } else {
            Graphics::blit(source, destination, &main, Main);
        }
    } else {
        Graphics::blit(source, destination, &main, Main);
    }
    // 11. This frame's brightness is the next frame's previous one.
    if (p.eyeAdaption && mMaterialEyeAdaption) std::swap(previousBrightnessTex, brightnessTex);
    // 12. Return every temporary.
    release(prefilter);
    // These textures were bound on the main material for the compose pass, so none may return to
    // the pool earlier. Effects that were off left null here, which release() ignores.
    release(luma);
    release(bloom);
    release(coc);
    release(dof);
    release(volume);
}

RenderTexture* VirazoZuvoZizeded::renderLumaOcclusion(RenderTexture* prefilter) {
    const Property& p = property;
    Material& lo = *mMaterialLumaOcclusion;
    const int w = prefilter->width(), h = prefilter->height();
    RenderTexture* result = temporary(w, h, RenderTextureFormat::ARGB32);
    if (!result) return nullptr;
    // Sample settings 2, 3 and 4 select passes 0, 1 and 2. The clamp stops larger values from
    // running into the blur passes that follow LumaHigh.
    Graphics::blit(prefilter, result, &lo, std::clamp(p.loSamples - 2, 0, static_cast<int>(LumaHigh)));
    if (p.loBlur) {
        // Two targets are used because a pass cannot read the texture it is writing. If either is
        // missing, the unblurred result is kept and used.
        RenderTexture* x = temporary(w, h, RenderTextureFormat::ARGB32);
        RenderTexture* y = temporary(w, h, RenderTextureFormat::ARGB32);
        if (x && y) {
            Graphics::blit(result, x, &lo, LumaBlurX);
            Graphics::blit(x, y, &lo, LumaBlurY);
            release(result);
            release(x);
            // Ownership moves to the blurred texture; the raw one has already gone back to the
            // pool, so exactly one texture is left for the caller to release.
            result = y;
        } else {
            release(x);
            release(y);
        }
    }
    mMaterial->setTexture(sp::_LumaTex, result);
    return result;
}

// Thresholds the prefilter, reduces it to a quarter of the source, halves it level by level, then
// walks back up, combining each level with the blurred one below it. Only the final quarter-size
// result outlives the call, and the caller releases it.
RenderTexture* VirazoZuvoZizeded::renderBloom(RenderTexture* prefilter, int a, int b) {
    const Property& p = property;
    Material& main = *mMaterial;
    Material& bloom = *mMaterialBloom;
    RenderTexture* threshold = temporary(prefilter->width(), prefilter->height(), hdrFormat);
    if (!threshold) return nullptr;
    Graphics::blit(prefilter, threshold, &bloom, BloomThreshold);

    // The number of levels follows the picture height, so the glow keeps a similar relative size.
    // With b = 750 and a radius of 4: b / 4 = 187, log2 is 7.547, r = 3.547, so 3 levels are made.
    const float r = std::log2(static_cast<float>(std::max(1, b / 4))) - 8.0f + p.sceneBloomRadius;
    const float m = std::max(r, 0.0f);
    const int levels = std::clamp(static_cast<int>(m), 1, maxIterations);
    RenderTexture* first = temporary(a / 4, b / 4, hdrFormat);
    if (!first) {
        release(threshold);
        return nullptr;
    }
    Graphics::blit(threshold, first, &main, DownSample);
    RenderTexture* last = first;
    // Counts the levels really obtained, so that the way up touches only filled slots when the
    // pool runs out early.
    int made = 0;
    for (int k = 0; k < levels; ++k) {
        // With a 1334 x 750 source, first is 333 x 187 and three levels are 166 x 93, 83 x 46 and
        // 41 x 23.
        RenderTexture* level = temporary(last->width() / 2, last->height() / 2, hdrFormat);
        if (!level) break;
        Graphics::blit(last, level, &main, DownSample);
        blurBuffer1[static_cast<size_t>(k)] = level;
        last = level;
        made = k + 1;
    }
    // Carries the fraction lost when m was cut to a whole number of levels, so the radius acts
    // smoothly between steps: 3.547 with 3 levels gives (3.547 + 0.5 - 3) * 0.5 = 0.523.
    main.setFloat(sp::_BloomScale, (m + 0.5f - static_cast<float>(levels)) * 0.5f);
    RenderTexture* current = last;
    // Starts one above the smallest level, which is already in current. With three levels, k = 1
    // joins level 2 into level 1's size, then k = 0 joins that into level 0's size. With one level
    // the loop does not run.
    for (int k = made - 2; k >= 0; --k) {
        RenderTexture* down = blurBuffer1[static_cast<size_t>(k)];
        bloom.setTexture(sp::_BlurTex, current);
        RenderTexture* up = temporary(down->width(), down->height(), hdrFormat);
        if (!up) break;
        Graphics::blit(down, up, &bloom, BloomUpSample);
        blurBuffer2[static_cast<size_t>(k)] = up;
        current = up;
    }
    bloom.setTexture(sp::_BlurTex, current);
    RenderTexture* result = temporary(a / 4, b / 4, hdrFormat);
    if (result) Graphics::blit(first, result, &bloom, BloomUpSample);
    release(first);
    // last and current only point at first or at entries of these arrays, so they need no release
    // of their own. Walking every slot also nulls it, and the next frame starts with empty arrays.
    for (size_t k = 0; k < blurBuffer1.size(); ++k) {
        release(blurBuffer1[k]);
        release(blurBuffer2[k]);
    }
    main.setTexture(sp::_BloomTex, result);
    release(threshold);
    return result;
}

// coc and dof are handed back through the references, also on an early return, and RenderImage
// releases them after composing.
void VirazoZuvoZizeded::renderDepthOfField(RenderTexture* source, RenderTexture*& coc, RenderTexture*& dof) {
    const Property& p = property;
    Material& mat = *mMaterialDOF;
    const int a = source->width(), b = source->height();
    depthOfFieldParams.z = std::min(0.05f, static_cast<float>(p.kernelSize * 8 + 6) / static_cast<float>(b));
    depthOfFieldParams.w = static_cast<float>(b) / static_cast<float>(a);
    mat.setVector(sp::_DepthOfFieldParams, depthOfFieldParams);
    coc = temporary(a, b, cocFormat);
    if (!coc) return;
    Graphics::blit(nullptr, coc, &mat, COC);
    mat.setTexture(sp::_CoCTex, coc);
    dof = temporary(a / 2, b / 2, RenderTextureFormat::ARGBHalf);
    RenderTexture* filtered = temporary(a / 2, b / 2, RenderTextureFormat::ARGBHalf);
    if (!dof || !filtered) {
        release(filtered);
        return;
    }
    Graphics::blit(source, dof, &mat, DofDownSampleAndFilter);
    // Kernel sizes 0 to 3 select passes 2 to 5; the clamp keeps a larger value from reaching
    // PostFilter. The picture goes from dof to filtered and back, so the final result is in dof
    // and filtered can be released.
    Graphics::blit(dof, filtered, &mat, std::clamp(p.kernelSize, 0, 3) + FilterSmall);
    Graphics::blit(filtered, dof, &mat, PostFilter);
    release(filtered);
    mMaterial->setVector(sp::_DepthOfFieldParams, depthOfFieldParams);
    mMaterial->setTexture(sp::_CoCTex, coc);
    mMaterial->setTexture(sp::_DepthOfFieldTex, dof);
}

// Shrinks the picture, draws one small triangle per remaining texel into the histogram, then
// derives the new brightness from the histogram and the previous frame's brightness.
void VirazoZuvoZizeded::renderEyeAdaption(RenderTexture* prefilter) {
    const Property& p = property;
    Material& main = *mMaterial;
    Material& eye = *mMaterialEyeAdaption;
    // A: the half-size image (the prefilter's size); B and below: halves of it.
    RenderTexture* level = temporary(prefilter->width(), prefilter->height(), RenderTextureFormat::ARGBHalf);
    if (!level) return;
    Graphics::blit(prefilter, level, &main, p.sceneBloom ? HasBloomDownSample : DownSample);
    // Halve until the level just halved was at most 379 pixels in both directions: the result is under
    // eyeAdaptionMax (190) both ways.
    bool halveAgain = true;
    // The size is tested before halving, so at least one halving takes place. From 667 x 375 the
    // first step gives 333 x 187 and asks for another, which gives 166 x 93 and ends the loop.
    while (halveAgain) {
        halveAgain = level->width() > 379 || level->height() > 379;
        RenderTexture* next = temporary(level->width() / 2, level->height() / 2, RenderTextureFormat::ARGBHalf);
        if (!next) break;
        Graphics::blit(level, next, &main, DownSample);
        release(level);
        level = next;
    }
    // The mesh holds one triangle per texel of this level, so it is valid for one size only and is
    // rebuilt when the level changes size. A missing mesh covers the first frame.
    if (level->width() != eyeAdaptionWidth || level->height() != eyeAdaptionHeight || !mesh) {
        eyeAdaptionWidth = level->width();
        eyeAdaptionHeight = level->height();
        CreateEyeAdaptionResource();
    }
    // The histogram texture is kept between frames, so the previous contents have to go before
    // drawing.
    Graphics::clearRenderTarget(histogramTex.get(), true, true, Color::clear());
    eye.setMainTexture(level);
    eye.setVector(sp::_HistogramCoef, histogramCoef);
    RenderTexture* histogram = histogramTex.get();
    Graphics::drawMesh(*mesh, eye, Exposure, std::span<RenderTexture* const>(&histogram, 1));
    release(level);
    const float dt = Engine::current() ? Engine::current()->time().deltaTime() : 0.0f;
    // Speeds are scaled by the frame time so that adaptation does not depend on the frame rate:
    // 0.02 s at speed 1.5 gives 0.03. The x component is set in CreateEyeAdaptionResource and left
    // alone here.
    brightspeedCoef.z = dt * p.downSpeed;
    brightspeedCoef.w = dt * p.upSpeed;
    eye.setVector(sp::_BrightnessCoef, brightnessCoef);
    eye.setVector(sp::_BrightSpeedCoef, brightspeedCoef);
    // The pass reads one brightness texture and writes the other; RenderImage swaps the two after
    // composing.
    eye.setTexture(sp::_PreviousBrightnessTex, previousBrightnessTex.get());
    // Point filtering keeps neighbouring bins from being mixed when the histogram is read.
    histogramTex->setFilterMode(FilterMode::Point);
    eye.setTexture(sp::_HistogramTex, histogramTex.get());
    Graphics::clearRenderTarget(brightnessTex.get(), false, true, Color::clear());
    Graphics::blit(histogramTex.get(), brightnessTex.get(), &eye, Brightness);
    main.setTexture(sp::_BrightnessTex, brightnessTex.get());
}

RenderTexture* VirazoZuvoZizeded::renderVolumeLight(RenderTexture* source) {
    const Property& p = property;
    Material& vl = *mMaterialVolumeLight;
    const int shift = std::clamp(p.volumeLightDownSample, 0, 12);
    const int w = source->width() >> shift, h = source->height() >> shift;
    RenderTexture* current = temporary(w, h, source->format());
    if (!current) return nullptr;
    // Without a sun light the middle of the screen serves as the light position.
    Vector4 lightPos{0.5f, 0.5f, 0, 0};
    if (p.sunLight) {
        const Vector3 v = cam->worldToViewportPoint(p.sunLight->transform()->position());
        lightPos = {v.x, v.y, v.z, 0};
    }
    vl.setVector(sp::_ViewPortLightPos, lightPos);
    Graphics::blit(source, current, &vl, 0);
    const float s = p.volumeSamplerScale / static_cast<float>(source->width());
    for (int i = 0; i < p.volumeBlurIteration; ++i) {
        // Each iteration blurs twice with a growing offset: steps 1 and 2, then 3 and 4. At scale
        // 1 and a width of 1334, the first offset is 1 / 1334 = 0.00075.
        for (int step : {2 * i + 1, 2 * i + 2}) {
            const float offset = s * static_cast<float>(step);
            vl.setVector(sp::_offsets, {offset, offset, 0, 0});
            RenderTexture* next = temporary(w, h, source->format());
            // A failed request leaves current at the last finished blur, which is still a usable
            // result.
            if (!next) break;
            Graphics::blit(current, next, &vl, 1);
            release(current);
            current = next;
        }
    }
    mMaterial->setTexture(sp::_VolumeLightTex, current);
    mMaterial->setColor(sp::_VolumeLightColor, p.volumeLightColor);
    mMaterial->setFloat(sp::_VolumeLightFactor, p.volumeLightFactor);
    return current;
}

}  // namespace fern::host
