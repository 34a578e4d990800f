#pragma once

#include <string>
#include <vector>

namespace fern {

// The quality levels a player picks from and the values the current level sets. Changing the level applies
// that level's values; the values can then be changed one by one.
class QualitySettings {
public:
    enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };
    enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

    struct Level {
        std::string name;
        int antiAliasing;  // 0 (off), 2, 4 or 8 samples
        int vSyncCount;    // 0 (off), 1 or 2 vertical blanks per frame
        float lodBias;
        int maximumLODLevel;
        int masterTextureLimit;  // 0: full size, 1: half, ...
        float shadowDistance;
        int pixelLightCount;
    };

    QualitySettings();

    std::vector<std::string> names() const;
    int levelCount() const { return static_cast<int>(levels_.size()); }
    int qualityLevel() const { return current_; }
    // Out-of-range levels are clamped (with a warning).
    void setQualityLevel(int level);
    void increaseLevel() { setQualityLevel(current_ + 1); }
    void decreaseLevel() { setQualityLevel(current_ - 1); }

    int antiAliasing() const { return values_.antiAliasing; }
    void setAntiAliasing(int samples);  // other counts than 0, 2, 4, 8 become the next lower valid count
    int vSyncCount() const { return values_.vSyncCount; }
    void setVSyncCount(int count);  // clamped to 0..4
    float lodBias() const { return values_.lodBias; }
    void setLodBias(float bias) { values_.lodBias = bias > 0.0f ? bias : 0.0f; }
    int maximumLODLevel() const { return values_.maximumLODLevel; }
    void setMaximumLODLevel(int level) { values_.maximumLODLevel = level > 0 ? level : 0; }
    int masterTextureLimit() const { return values_.masterTextureLimit; }
    void setMasterTextureLimit(int limit) { values_.masterTextureLimit = limit > 0 ? limit : 0; }
    float shadowDistance() const { return values_.shadowDistance; }
    void setShadowDistance(float distance) { values_.shadowDistance = distance > 0.0f ? distance : 0.0f; }
    int pixelLightCount() const { return values_.pixelLightCount; }
    void setPixelLightCount(int count) { values_.pixelLightCount = count > 0 ? count : 0; }

    // Device-wide switches that no level sets.
    AnisotropicFiltering anisotropicFiltering() const { return anisotropic_; }
    void setAnisotropicFiltering(AnisotropicFiltering mode) { anisotropic_ = mode; }
    ShadowQuality shadows() const { return shadows_; }
    void setShadows(ShadowQuality quality) { shadows_ = quality; }

private:
    AnisotropicFiltering anisotropic_ = AnisotropicFiltering::Enable;
    ShadowQuality shadows_ = ShadowQuality::All;
    std::vector<Level> levels_;
    int current_;
    Level values_;
};

}  // namespace fern
