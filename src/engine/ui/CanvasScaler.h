#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace fern {

class Canvas;

// Sets the scale factor of the root canvas on its object. ConstantPixelSize uses scaleFactor as given;
// ScaleWithScreenSize compares the canvas's pixel size with a reference resolution:
//   MatchWidthOrHeight: 2 ^ lerp(log2(w / refW), log2(h / refH), match) (a blend that treats halving and
//                       doubling alike, so a match of 0.5 on a screen twice as wide and half as high gives 1)
//   Expand:             the smaller of the two ratios (the whole reference fits on the screen)
//   Shrink:             the larger of the two ratios (the reference covers the screen)
class CanvasScaler : public Component {
public:
    FERN_OBJECT(CanvasScaler, Component)

    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    void onEnable() override;
    void update() override;

    ScaleMode uiScaleMode() const { return scaleMode_; }
    void setUiScaleMode(ScaleMode mode);
    float scaleFactor() const { return scaleFactor_; }
    // Values at or below zero are refused.
    void setScaleFactor(float factor);
    Vector2 referenceResolution() const { return reference_; }
    // Each side at least 0.00001.
    void setReferenceResolution(Vector2 resolution);
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void setScreenMatchMode(ScreenMatchMode mode);
    // Clamped to 0 (width) .. 1 (height).
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match);

    // The factor for a canvas of this pixel size.
    float computeScaleFactor(Vector2 pixels) const;
    // Hands the factor to the canvas now (also done every frame).
    void apply();

    // Scene loading fills these.
    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;

private:
    float scaleFactor_ = 1.0f;
    Vector2 reference_{800.0f, 600.0f};
    float match_ = 0.0f;
};

}  // namespace fern
