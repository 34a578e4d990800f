#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTextureFormat.h"

namespace fern {

class RenderSystem;

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

// Anything a material can sample: a size and sampling state.
class Texture : public Object {
public:
    FERN_OBJECT(Texture, Object)

    // Larger sides are clamped: no device draws them, and a script's typo must not allocate gigabytes.
    static constexpr int kMaxSize = 8192;

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode mode) { filterMode_ = mode; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

protected:
    Texture(std::string name, int width, int height);

    int width_;
    int height_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
};

// A texture with pixels in memory. Sizes are clamped to 1..kMaxSize (with a warning); block-compressed
// formats keep no pixels.
class Texture2D : public Texture {
public:
    FERN_OBJECT(Texture2D, Texture)

    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, std::string name = {});
    ~Texture2D() override;

    TextureFormat format() const { return format_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Replaces every pixel; refused (false, with an error) unless the size is width * height * bytes per
    // pixel.
    bool setPixels(std::vector<uint8_t> bytes);
    // Hands changed pixels to the device.
    void apply();
    // Copies a rectangle (pixels from the bottom-left) of what was drawn into the active render texture, or
    // the screen without one, to (destX, destY) of this texture; apply() hands them on. RGBA32 and RGB24
    // textures only. False, with an error, when the device keeps no pixels or the rectangle is outside.
    bool readPixels(Rect source, int destX, int destY);

private:
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    unsigned serial_ = 0;  // of the render system whose device saw the pixels
};

// A texture cameras and blits draw into. create() makes it on the device (done on first use when needed);
// release() frees the device side and keeps the description.
class RenderTexture : public Texture {
public:
    FERN_OBJECT(RenderTexture, Texture)

    RenderTexture(int width, int height, int depthBits,
                  RenderTextureFormat format = RenderTextureFormat::Default, std::string name = {});
    ~RenderTexture() override;

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    int antiAliasing() const { return antiAliasing_; }
    // Sizes and sampling can change only while the texture is not created (refused with an error otherwise).
    bool setSize(int width, int height);
    bool setDepth(int depthBits);
    bool setFormat(RenderTextureFormat format);
    // 1, 2, 4 or 8 samples.
    bool setAntiAliasing(int samples);

    // True when the texture exists on the device afterwards.
    bool create();
    void release();
    bool isCreated() const { return created_; }
    // What Texture2D::readPixels reads from (null: the screen).
    static RenderTexture* active();
    static void setActive(RenderTexture* texture);
    // Creates the texture when needed: what drawing into it does first.
    bool ensureCreated() { return created_ || create(); }

private:
    bool refuseWhileCreated(const char* what) const;

    int depth_;
    RenderTextureFormat format_;
    int antiAliasing_ = 1;
    bool created_ = false;
    unsigned serial_ = 0;  // of the render system whose device holds it
};

}  // namespace fern
