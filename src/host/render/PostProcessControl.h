#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fern::host {

class VirazoZuvoZizeded;

// A tuning panel: toggles and sliders laid out in a scene that edit the main camera's post-processing
// settings while the game runs. Every frame each control is compared with what it showed after the last
// apply; a changed control writes its setting and the settings are applied again at once.
class PostProcessControl : public Component {
public:
    FERN_OBJECT(PostProcessControl, Component)

    void start() override;
    void update() override;
    void FindPostProcess();
    // How many times the settings were applied since start (tuning statistics; also what tests read).
    int appliedCount() const { return m_applied; }

    Ref<VirazoZuvoZizeded> postProcess;

    Ref<Toggle> reduceResolutionToggle, beforeTransparentToggle, dofToggle, loToggle, loDebugToggle, loBlurToggle,
        loDirectionToggle, aoToggle, aoBlurToggle, aoDebugToggle, shadowToggle, aaToggle, bloomToggle, acesToggle,
        filmicToggle, maskToggle, colorGradingToggle, fogToggle, fogNoiseToggle, fogEdgeImproveToggle,
        vignetteToggle, show0Toggle, show1Toggle;
    Ref<Slider> focusSlider, apertureSlider, focalLengthSlider, dofBlurSlider, loRadiusSlider, loThresholdSlider,
        loIntensitySlider, loRadianSlider, aoRadiusSlider, aoBiasSlider, aoIntensitySlider, aaLevelSlider,
        bloomThresholdSlider, bloomRadiusSlider, bloomIntensitySlider, fogDensitySlider, fogHeightSlider,
        fogNoiseStrengthSlider, fogNoiseScaleSlider, fogWindSpeedSlider, fogDownSampleSlider, fogStepSlider;
    Ref<Text> aaText, show0Text, show1Text;

    bool oldReduceResolution = false, oldBeforeTransparent = false, oldDof = false, oldLo = false, oldLoDebug = false,
         oldLoBlur = false, oldLoDirection = false, oldAo = false, oldAoBlur = false, oldAoDebug = false,
         oldShadow = false, oldAa = false, oldBloom = false, oldAces = false, oldFilmic = false, oldMask = false,
         oldColorGrading = false, oldFog = false, oldFogNoise = false, oldFogEdgeImprove = false, oldVignette = false;
    float oldFocus = 0, oldAperture = 0, oldFocalLength = 0, oldDofBlur = 0, oldLoRadius = 0, oldLoThreshold = 0,
          oldLoIntensity = 0, oldLoRadian = 0, oldAoRadius = 0, oldAoBias = 0, oldAoIntensity = 0, oldAalevel = 0,
          oldBloomThreshold = 0, oldBloomRadius = 0, oldBloomIntensity = 0, oldFogDensity = 0, oldFogHeight = 0,
          oldFogNoiseStrength = 0, oldFogNoiseScale = 0, oldFogWindSpeed = 0, oldFogDownSample = 0, oldFogStep = 0;

private:
    void apply();
    // One control row: how to compare, write and show it. Rows run in the order of the panel's table.
    struct Row {
        std::function<bool()> changed;
        std::function<void()> write;
        std::function<void()> show;
    };
    void buildRows();
    std::vector<Row> m_rows;
    int m_applied = 0;
};

void registerPostProcessControl();

}  // namespace fern::host
