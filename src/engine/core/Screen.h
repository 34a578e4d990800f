#pragma once

namespace fern {

class Settings;

// The screen the game draws on. Headless, its size is a setting (screen_width, screen_height, screen_dpi);
// a window or the render device sets it when it knows better.
class Screen {
public:
    Screen() = default;
    explicit Screen(const Settings& settings);

    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    // Sizes below 1 are refused.
    void setResolution(int width, int height);
    void setDpi(float dpi) {
        if (dpi > 0.0f) dpi_ = dpi;
    }

private:
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 320.0f;
};

}  // namespace fern
