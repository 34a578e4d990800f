/*
 * Gives render texture formats their names and ordinary formats their pixel sizes, and tells real
 * enumerators from stray numbers. Both isKnownFormat overloads work from these tables: a render
 * format is known when it has a name, an ordinary one when it has a size or is one of the
 * block-compressed formats listed by hand. A new enumerator therefore has to be entered in the
 * switches as well as in the enum.
 */
#include "engine/render/RenderTextureFormat.h"

namespace fern {

std::string_view renderTextureFormatName(RenderTextureFormat format) {
    // There is no default label: with one, compilers that warn about unhandled enumerators would
    // stay silent when a format is added.
    switch (format) {
        case RenderTextureFormat::ARGB32:
            return "ARGB32";
        case RenderTextureFormat::Depth:
            return "Depth";
        case RenderTextureFormat::ARGBHalf:
            return "ARGBHalf";
        case RenderTextureFormat::Shadowmap:
            return "Shadowmap";
        case RenderTextureFormat::RGB565:
            return "RGB565";
        case RenderTextureFormat::ARGB4444:
            return "ARGB4444";
        case RenderTextureFormat::ARGB1555:
            return "ARGB1555";
        case RenderTextureFormat::Default:
            return "Default";
        case RenderTextureFormat::ARGB2101010:
            return "ARGB2101010";
        case RenderTextureFormat::DefaultHDR:
            return "DefaultHDR";
        case RenderTextureFormat::ARGB64:
            return "ARGB64";
        case RenderTextureFormat::ARGBFloat:
            return "ARGBFloat";
        case RenderTextureFormat::RGFloat:
            return "RGFloat";
        case RenderTextureFormat::RGHalf:
            return "RGHalf";
        case RenderTextureFormat::RFloat:
            return "RFloat";
        case RenderTextureFormat::RHalf:
            return "RHalf";
        case RenderTextureFormat::R8:
            return "R8";
        case RenderTextureFormat::ARGBInt:
            return "ARGBInt";
        case RenderTextureFormat::RGInt:
            return "RGInt";
        case RenderTextureFormat::RInt:
            return "RInt";
        case RenderTextureFormat::BGRA32:
            return "BGRA32";
        case RenderTextureFormat::RGB111110Float:
            return "RGB111110Float";
        case RenderTextureFormat::RG32:
            return "RG32";
        case RenderTextureFormat::RGBAUShort:
            return "RGBAUShort";
        case RenderTextureFormat::RG16:
            return "RG16";
    }
    // Reached by a number without an enumerator, such as 21, which the enum skips between BGRA32
    // (20) and RGB111110Float (22); isKnownFormat reads the empty name as unknown.
    return "";
}

bool isKnownFormat(RenderTextureFormat format) {
    return !renderTextureFormatName(format).empty();
}

int bytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::Alpha8:
        case TextureFormat::R8:
            return 1;
        case TextureFormat::ARGB4444:
        case TextureFormat::RGBA4444:
        case TextureFormat::RGB565:
        case TextureFormat::R16:
        case TextureFormat::RHalf:
            return 2;
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32:
        case TextureFormat::BGRA32:
        case TextureFormat::RGHalf:
        case TextureFormat::RFloat:
            return 4;
        case TextureFormat::RGBAHalf:
        case TextureFormat::RGFloat:
            return 8;
        case TextureFormat::RGBAFloat:
            return 16;
        // These store blocks of pixels rather than single ones, so there is no per-pixel size to
        // return.
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGBA8:
        case TextureFormat::ASTC_4x4:
            return 0;
    }
    return 0;
}

bool isKnownFormat(TextureFormat format) {
    switch (format) {
        // Listed apart because bytesPerPixel gives 0 for them as it does for an unknown number; by
        // size alone ASTC_4x4 (48) would be rejected just like 6.
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGBA8:
        case TextureFormat::ASTC_4x4:
            return true;
        default:
            return bytesPerPixel(format) > 0;
    }
}

}  // namespace fern
