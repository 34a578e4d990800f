#pragma once

#include <string_view>

namespace fern {

// Colour and depth layouts of render textures, numbered as scripts know them.
enum class RenderTextureFormat {
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    Shadowmap = 3,
    RGB565 = 4,
    ARGB4444 = 5,
    ARGB1555 = 6,
    Default = 7,
    ARGB2101010 = 8,
    DefaultHDR = 9,
    ARGB64 = 10,
    ARGBFloat = 11,
    RGFloat = 12,
    RGHalf = 13,
    RFloat = 14,
    RHalf = 15,
    R8 = 16,
    ARGBInt = 17,
    RGInt = 18,
    RInt = 19,
    BGRA32 = 20,
    RGB111110Float = 22,
    RG32 = 23,
    RGBAUShort = 24,
    RG16 = 25,
};

// Pixel layouts of ordinary textures.
enum class TextureFormat {
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    R16 = 9,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
    ETC_RGB4 = 34,
    ETC2_RGBA8 = 47,
    ASTC_4x4 = 48,
    R8 = 63,
};

std::string_view renderTextureFormatName(RenderTextureFormat format);
// Bytes per pixel of an uncompressed format; 0 for block-compressed ones.
int bytesPerPixel(TextureFormat format);
// Known enumerators only (scripts may pass any number).
bool isKnownFormat(RenderTextureFormat format);
bool isKnownFormat(TextureFormat format);

}  // namespace fern
