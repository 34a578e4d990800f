#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace fern {

// A colour that changes along 0..1: colour keys and alpha keys, each blended linearly between neighbours and
// held beyond the first and last key; times outside 0..1 are clamped.
class Gradient {
public:
    struct ColorKey {
        Color color;
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };

    // Black at 0 to white at 1, opaque.
    Gradient();
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);

    Color evaluate(float time) const;
    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

}  // namespace fern
