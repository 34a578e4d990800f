/*
 * Represents colours as four floats for arithmetic and as four bytes for storage. Color's
 * operators treat alpha like the other channels and never clamp, so results may leave [0, 1] until
 * Color32::fromColor limits them. lerp clamps t and then shares lerpUnclamped, which is written
 * with those operators.
 */
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace fern {

// Linear RGBA with float channels, usually in [0, 1]. Alpha defaults to opaque.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Alpha is 0 here, unlike a default-constructed Color, which is opaque black.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    // Not pure (1, 1, 0): in Color32 steps this comes to 255, 235, 4.
    static constexpr Color yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }

    // The weights add up to 1, so white gives 1 and pure green 0.587; alpha has no part in it.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr Vector4 toVector4() const { return {r, g, b, a}; }
    static constexpr Color fromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Multiplies channel by channel, as for a tint; two alphas of 0.5 give 0.25.
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(Color x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator*(float s, Color x) {
    return x * s;
}
constexpr Color operator/(Color x, float s) {
    return {x.r / s, x.g / s, x.b / s, x.a / s};
}
// Exact comparison: rounding differences count, and a NaN channel makes a colour unequal to
// itself. Use approxEqual for computed colours.
constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color x, Color y) {
    return !(x == y);
}

// Extrapolates when t is outside [0, 1]: from 0 to 1 at t = 1.5 a channel reads 1.5.
constexpr Color lerpUnclamped(Color x, Color y, float t) {
    return x + (y - x) * t;
}
constexpr Color lerp(Color x, Color y, float t) {
    return lerpUnclamped(x, y, Mathf::clamp01(t));
}
inline bool approxEqual(Color x, Color y, float eps = 1e-5f) {
    return std::fabs(x.r - y.r) <= eps && std::fabs(x.g - y.g) <= eps && std::fabs(x.b - y.b) <= eps &&
           std::fabs(x.a - y.a) <= eps;
}

// 8-bit RGBA, as stored in textures and vertex colours.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Channels are clamped to [0, 1] and rounded to the nearest step (NaN reads as 0).
    static Color32 fromColor(Color c) {
        // v == v fails only for NaN, which clamp01 would let through to lround. Halves round away
        // from zero, so 0.5 becomes 127.5 and is stored as 128.
        auto channel = [](float v) {
            return static_cast<std::uint8_t>(std::lround((v == v ? Mathf::clamp01(v) : 0.0f) * 255.0f));
        };
        return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    }
    // Dividing by 255 rather than 256 makes a full byte exactly 1, and fromColor turns the result
    // back into the same byte.
    constexpr Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

constexpr bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color32 x, Color32 y) {
    return !(x == y);
}

}  // namespace fern
