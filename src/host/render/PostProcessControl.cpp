/*
 * Ties the panel's controls to the live settings record of the main camera's post-processing
 * component through a table of rows. FindPostProcess builds the table and shows the current
 * settings on the controls; from then on update polls the rows in order, and a row whose control
 * moved stores the value and, except for shadows, applies the settings. The old fields hold the
 * control values last seen, which is what makes a change visible. Rows keep references into this
 * component and into the found component's record, so the table has to be rebuilt whenever
 * postProcess is pointed elsewhere.
 */
#include "host/render/PostProcessControl.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace fern::host {

namespace {

// Null while there is no current render system, so callers check the result before use.
QualitySettings* quality() {
    RenderSystem* system = RenderSystem::current();
    return system ? &system->quality() : nullptr;
}

}  // namespace

void PostProcessControl::start() {
    FindPostProcess();
}

// Can be called again to bind to a new main camera. The old rows are dropped before the null check
// because they refer to the previous component's record; with no camera or no component the table
// stays empty and update does nothing.
void PostProcessControl::FindPostProcess() {
    Camera* main = Camera::main();
    postProcess = main ? main->sceneObject()->getComponentInChildren<VirazoZuvoZizeded>(true) : nullptr;
    m_rows.clear();
    if (!postProcess) return;
    buildRows();
    // Showing copies each setting into its old field and its control, so the first update does not
    // mistake the scene's initial control positions for user input and overwrite the record with
    // them.
    for (Row& row : m_rows)
        row.show();
}

// Every row that edits the record ends up here, after its setting has been stored. The count rises
// only when there is a component to update.
void PostProcessControl::apply() {
    if (!postProcess) return;
    ++m_applied;
    postProcess->UpdatePostProcess();
}

// Builds the table from three helpers for the common cases and from handwritten rows where a
// control does not map directly to one field. The order of the calls is the order in which update
// runs the rows.
void PostProcessControl::buildRows() {
    Property& p = postProcess->property;
    // The parameters are references, so capturing them by reference binds the row to the members
    // themselves, which remain after this call returns. The also callback is a local value and
    // must be copied instead. A control that is not assigned never reports a change, so its
    // setting keeps the stored value.
    auto toggle = [this](Ref<Toggle>& control, bool& old, bool& setting, std::function<void()> also = {}) {
        m_rows.push_back({[&control, &old] { return control && control->isOn() != old; },
                          [this, &control, &old, &setting, also] {
                              old = setting = control->isOn();
                              // Runs before apply so that a flag it raises is already set when
                              // UpdatePostProcess is called.
                              if (also) also();
                              apply();
                          },
                          [&control, &old, &setting] {
                              old = setting;
                              if (control) control->setIsOnWithoutNotify(setting);
                          }});
    };
    // Exact float comparison works as a change test here because write takes old from the
    // control's own value, with no arithmetic in between.
    auto slider = [this](Ref<Slider>& control, float& old, float& setting) {
        m_rows.push_back({[&control, &old] { return control && control->value() != old; },
                          [this, &control, &old, &setting] {
                              old = setting = control->value();
                              apply();
                          },
                          [&control, &old, &setting] {
                              old = setting;
                              if (control) control->setValueWithoutNotify(setting);
                          }});
    };
    // Whole-number sliders: the setting takes the integer part and the slider is put back to it.
    auto wholeSlider = [this](Ref<Slider>& control, float& old, int& setting, bool snapBack,
                              std::function<void()> also = {}) {
        m_rows.push_back({[&control, &old] { return control && control->value() != old; },
                          [this, &control, &old, &setting, snapBack, also] {
                              // The cast drops the fraction: 3.7 stores 3. With snapBack the
                              // slider then moves to 3; without it the slider stays at 3.7.
                              setting = static_cast<int>(control->value());
                              if (snapBack) control->setValueWithoutNotify(static_cast<float>(setting));
                              // Read back after the possible snap. Taking 3.7 before the slider
                              // moved to 3 would make the row look changed again on the next
                              // update.
                              old = control->value();
                              if (also) also();
                              apply();
                          },
                          [&control, &old, &setting] {
                              old = static_cast<float>(setting);
                              if (control) control->setValueWithoutNotify(old);
                          }});
    };
    // Asks for the ambient occlusion command buffer to be set up again. It reads postProcess when
    // called, and has to run before apply.
    auto markAo = [this] { postProcess->initAoCommandBuffer = true; };

    toggle(reduceResolutionToggle, oldReduceResolution, p.reduceResolution);
    toggle(beforeTransparentToggle, oldBeforeTransparent, p.lookupBeforeTransparent);
    toggle(dofToggle, oldDof, p.depthOfField);
    slider(focusSlider, oldFocus, p.focusDistance);
    slider(apertureSlider, oldAperture, p.aperture);
    slider(focalLengthSlider, oldFocalLength, p.focalLength);
    wholeSlider(dofBlurSlider, oldDofBlur, p.kernelSize, true);
    toggle(loToggle, oldLo, p.lumaOcclusion);
    toggle(loDebugToggle, oldLoDebug, p.showLO);
    toggle(loBlurToggle, oldLoBlur, p.loBlur);
    toggle(loDirectionToggle, oldLoDirection, p.directional);
    slider(loRadiusSlider, oldLoRadius, p.loRadius);
    slider(loThresholdSlider, oldLoThreshold, p.loThreshold);
    slider(loIntensitySlider, oldLoIntensity, p.loIntensity);
    slider(loRadianSlider, oldLoRadian, p.radian);
    toggle(aoToggle, oldAo, p.ambientOcclusion, markAo);
    toggle(aoBlurToggle, oldAoBlur, p.aoBlur, markAo);
    toggle(aoDebugToggle, oldAoDebug, p.debugAO, markAo);
    // The tuples carry pointers because the loop variables are temporary; dereferencing them hands
    // slider references to the lasting members.
    for (auto [control, old, setting] : {std::tuple{&aoRadiusSlider, &oldAoRadius, &p.radius},
                                         std::tuple{&aoBiasSlider, &oldAoBias, &p.bias},
                                         std::tuple{&aoIntensitySlider, &oldAoIntensity, &p.aoIntensity}}) {
        slider(*control, *old, *setting);
        // slider has just pushed this row, so back() is the right one. Its write is copied first,
        // because the replacement has to call the former function and not itself; the wrapper then
        // marks occlusion before the inner write applies.
        auto write = m_rows.back().write;
        m_rows.back().write = [markAo, write] {
            markAo();
            write();
        };
    }
    // Shadows are the engine's, not a setting of the record: no re-apply.
    m_rows.push_back({[this] { return shadowToggle && shadowToggle->isOn() != oldShadow; },
                      [this] {
                          // Remembered even without a render system, so the row does not fire
                          // again on each update.
                          oldShadow = shadowToggle->isOn();
                          if (QualitySettings* q = quality())
                              q->setShadows(oldShadow ? QualitySettings::ShadowQuality::All
                                                      : QualitySettings::ShadowQuality::Disable);
                      },
                      [this] {
                          QualitySettings* q = quality();
                          // Any mode except Disable shows as on, and a missing render system shows
                          // as off. Showing leaves the engine's mode alone; only moving the toggle
                          // writes All or Disable.
                          oldShadow = q && q->shadows() != QualitySettings::ShadowQuality::Disable;
                          if (shadowToggle) shadowToggle->setIsOnWithoutNotify(oldShadow);
                      }});
    toggle(aaToggle, oldAa, p.antialiasing);
    // Handwritten because the slider selects an enum value and also drives a label.
    m_rows.push_back({[this] { return aaLevelSlider && aaLevelSlider->value() != oldAalevel; },
                      [this, &p] {
                          const int level = static_cast<int>(aaLevelSlider->value());
                          // The fraction is dropped first: 0.8 becomes level 0 and selects LOW,
                          // while 1 or anything higher selects NORMAL.
                          p.fxaaQuality = level <= 0 ? FXAAQuality::LOW : FXAAQuality::NORMAL;
                          aaLevelSlider->setValueWithoutNotify(static_cast<float>(level));
                          // Read after the snap, for the same reason as in the whole-number rows.
                          oldAalevel = aaLevelSlider->value();
                          if (aaText) aaText->setText(p.fxaaQuality == FXAAQuality::LOW ? "AA-低" : "AA-中");
                          apply();
                      },
                      [this, &p] {
                          // The enum's number serves as the slider position, so LOW shows at 0 and
                          // NORMAL at 1.
                          oldAalevel = static_cast<float>(p.fxaaQuality);
                          if (aaLevelSlider) aaLevelSlider->setValueWithoutNotify(oldAalevel);
                          if (aaText) aaText->setText(p.fxaaQuality == FXAAQuality::LOW ? "AA-低" : "AA-中");
                      }});
    toggle(bloomToggle, oldBloom, p.sceneBloom);
    slider(bloomThresholdSlider, oldBloomThreshold, p.sceneBloomThreshold);
    slider(bloomRadiusSlider, oldBloomRadius, p.sceneBloomRadius);
    slider(bloomIntensitySlider, oldBloomIntensity, p.sceneBloomIntensity);
    // The two tone mapping toggles are exclusive: one on selects its type, both off turn tone mapping off.
    m_rows.push_back({[this] {
                          // One row watches both toggles because they share the same two settings;
                          // separate rows would react to each other's corrections.
                          return (acesToggle && acesToggle->isOn() != oldAces) ||
                                 (filmicToggle && filmicToggle->isOn() != oldFilmic);
                      },
                      [this, &p] {
                          const bool aces = acesToggle && acesToggle->isOn();
                          const bool filmic = filmicToggle && filmicToggle->isOn();
                          // Only a toggle that has just gone on picks the type. With ACES on,
                          // switching FILMIC on skips this branch because oldAces is true, takes
                          // the next one and clears the ACES toggle. If both go on between two
                          // updates, ACES wins.
                          if (aces && !oldAces) {
                              p.toneMappingType = ToneMappingType::ACES;
                              if (filmicToggle) filmicToggle->setIsOnWithoutNotify(false);
                          } else if (filmic && !oldFilmic) {
                              p.toneMappingType = ToneMappingType::FILMIC;
                              if (acesToggle) acesToggle->setIsOnWithoutNotify(false);
                          }
                          // Uses the states read before a toggle was cleared, which gives the same
                          // answer since one of them remains on. With both off the type is left as
                          // it was and only the switch changes.
                          p.toneMapping = aces || filmic;
                          apply();
                          // Read again from the controls, since one may have been cleared above;
                          // keeping the earlier value would report a change on the next update.
                          oldAces = acesToggle && acesToggle->isOn();
                          oldFilmic = filmicToggle && filmicToggle->isOn();
                      },
                      [this, &p] {
                          // While tone mapping is off both toggles show off, whatever type the
                          // record still holds.
                          oldAces = p.toneMapping && p.toneMappingType == ToneMappingType::ACES;
                          oldFilmic = p.toneMapping && p.toneMappingType == ToneMappingType::FILMIC;
                          if (acesToggle) acesToggle->setIsOnWithoutNotify(oldAces);
                          if (filmicToggle) filmicToggle->setIsOnWithoutNotify(oldFilmic);
                      }});
    toggle(maskToggle, oldMask, p.mask);
    toggle(colorGradingToggle, oldColorGrading, p.colorGrading);
    toggle(fogToggle, oldFog, p.volumetricFog);
    slider(fogDensitySlider, oldFogDensity, p.fogDensity);
    slider(fogHeightSlider, oldFogHeight, p.fogHeight);
    toggle(fogNoiseToggle, oldFogNoise, p.fogNoise);
    slider(fogNoiseStrengthSlider, oldFogNoiseStrength, p.fogNoiseStrength);
    slider(fogNoiseScaleSlider, oldFogNoiseScale, p.fogNoiseScale);
    slider(fogWindSpeedSlider, oldFogWindSpeed, p.fogWindSpeed);
    // No snap for this slider: at 2.6 it stays there while the setting becomes 2.
    wholeSlider(fogDownSampleSlider, oldFogDownSample, p.fogDownSampling, false);
    toggle(fogEdgeImproveToggle, oldFogEdgeImprove, p.fogEdgeImprove);
    slider(fogStepSlider, oldFogStep, p.fogStepping);
    toggle(vignetteToggle, oldVignette, p.vignette);
}

void PostProcessControl::update() {
    if (!postProcess) return;
    // A write calls into the component, so postProcess is tested again before each row; no row may
    // run without it, as the rows refer to its record. Two controls moved in the same frame lead
    // to two separate writes, each with its own apply.
    for (size_t i = 0; i < m_rows.size() && postProcess; ++i)
        if (m_rows[i].changed()) m_rows[i].write();
}

void registerPostProcessControl() {
    auto b = ComponentRegistry::add<PostProcessControl>("PostProcessControl");
// The member's own name becomes the registered field name, so renaming a member also renames the
// field that scene data has to use.
#define FERN_CONTROL_FIELD(name) b.field(#name, &PostProcessControl::name)
    FERN_CONTROL_FIELD(reduceResolutionToggle);
    FERN_CONTROL_FIELD(beforeTransparentToggle);
    FERN_CONTROL_FIELD(dofToggle);
    FERN_CONTROL_FIELD(focusSlider);
    FERN_CONTROL_FIELD(apertureSlider);
    FERN_CONTROL_FIELD(focalLengthSlider);
    FERN_CONTROL_FIELD(dofBlurSlider);
    FERN_CONTROL_FIELD(loToggle);
    FERN_CONTROL_FIELD(loDebugToggle);
    FERN_CONTROL_FIELD(loBlurToggle);
    FERN_CONTROL_FIELD(loDirectionToggle);
    FERN_CONTROL_FIELD(loRadiusSlider);
    FERN_CONTROL_FIELD(loThresholdSlider);
    FERN_CONTROL_FIELD(loIntensitySlider);
    FERN_CONTROL_FIELD(loRadianSlider);
    FERN_CONTROL_FIELD(aoToggle);
    FERN_CONTROL_FIELD(aoBlurToggle);
    FERN_CONTROL_FIELD(aoDebugToggle);
    FERN_CONTROL_FIELD(aoRadiusSlider);
    FERN_CONTROL_FIELD(aoBiasSlider);
    FERN_CONTROL_FIELD(aoIntensitySlider);
    FERN_CONTROL_FIELD(shadowToggle);
    FERN_CONTROL_FIELD(aaToggle);
    FERN_CONTROL_FIELD(aaLevelSlider);
    FERN_CONTROL_FIELD(aaText);
    FERN_CONTROL_FIELD(bloomToggle);
    FERN_CONTROL_FIELD(bloomThresholdSlider);
    FERN_CONTROL_FIELD(bloomRadiusSlider);
    FERN_CONTROL_FIELD(bloomIntensitySlider);
    FERN_CONTROL_FIELD(acesToggle);
    FERN_CONTROL_FIELD(filmicToggle);
    FERN_CONTROL_FIELD(maskToggle);
    FERN_CONTROL_FIELD(colorGradingToggle);
    FERN_CONTROL_FIELD(fogToggle);
    FERN_CONTROL_FIELD(fogDensitySlider);
    FERN_CONTROL_FIELD(fogHeightSlider);
    FERN_CONTROL_FIELD(fogNoiseToggle);
    FERN_CONTROL_FIELD(fogNoiseStrengthSlider);
    FERN_CONTROL_FIELD(fogNoiseScaleSlider);
    FERN_CONTROL_FIELD(fogWindSpeedSlider);
    FERN_CONTROL_FIELD(fogDownSampleSlider);
    FERN_CONTROL_FIELD(fogEdgeImproveToggle);
    FERN_CONTROL_FIELD(fogStepSlider);
    FERN_CONTROL_FIELD(vignetteToggle);
    FERN_CONTROL_FIELD(show0Toggle);
    FERN_CONTROL_FIELD(show0Text);
    FERN_CONTROL_FIELD(show1Toggle);
    FERN_CONTROL_FIELD(show1Text);
#undef FERN_CONTROL_FIELD
}

}  // namespace fern::host
