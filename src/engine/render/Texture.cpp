/*
 * Textures hold their description in memory, and a Texture2D its pixels too, while the device side
 * is made by separate calls. Pixels come in through setPixels() or readPixels() and reach the
 * device with apply(). A RenderTexture is created, drawn into and released, and its size, depth,
 * format and sample count can change only while it is not created. Both kinds remember the serial
 * of the render system they used, so that clean-up calls a device only while that same system is
 * current. Constructors replace bad arguments and log it, whereas the setters here refuse them and
 * change nothing.
 */
#include "engine/render/Texture.h"

#include <string>
#include <vector>

#include "engine/core/Ref.h"

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace fern {
namespace {

// Clamps to 1..kMaxSize, so a constructor always ends up with a usable size: 0 becomes 1 and 10000
// becomes 8192. `what` only names the type in the log.
int validSize(int size, const char* what) {
    if (size < 1) {
        Log::warning(std::string(what) + ": size " + std::to_string(size) + " is below 1, using 1");
        return 1;
    }
    if (size > Texture::kMaxSize) {
        Log::error(std::string(what) + ": size " + std::to_string(size) + " is above " +
                   std::to_string(Texture::kMaxSize) + ", using " + std::to_string(Texture::kMaxSize));
        return Texture::kMaxSize;
    }
    return size;
}

// The device of the render system that is current now, if it is the one with this serial.
RenderDevice* deviceOf(unsigned serial) {
    // A serial is compared rather than a device pointer kept, because the system may have been
    // replaced since the texture was uploaded; its device is then no longer ours to call.
    RenderSystem* system = RenderSystem::current();
    return system && system->serial() == serial ? &system->device() : nullptr;
}

}  // namespace

Texture::Texture(std::string name, int width, int height)
    : Object(std::move(name)), width_(width), height_(height) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, std::string name)
    : Texture(std::move(name), validSize(width, "Texture2D"), validSize(height, "Texture2D")),
      format_(isKnownFormat(format) ? format : TextureFormat::RGBA32) {
    if (format_ != format)
        Log::warning("Texture2D: unknown format " + std::to_string(int(format)) + ", using RGBA32");
    // Starts all zero: a 2x2 RGBA32 texture gets 2 * 2 * 4 = 16 bytes. The cast comes first so
    // that the product is computed in size_t, not int.
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(format_), 0);
}

Texture2D::~Texture2D() {
    // A serial of 0 means apply() never reached a device, so there is nothing to destroy there.
    if (RenderDevice* device = serial_ ? deviceOf(serial_) : nullptr) device->destroyTexture(instanceId());
}

bool Texture2D::setPixels(std::vector<uint8_t> bytes) {
    const size_t want = static_cast<size_t>(width_) * height_ * bytesPerPixel(format_);
    // Formats without stored pixels give a `want` of 0, and even an empty vector is refused for
    // them.
    if (bytes.size() != want || want == 0) {
        Log::error("Texture2D '" + name() + "': " + std::to_string(bytes.size()) + " bytes given, " +
                   std::to_string(want) + " needed");
        return false;
    }
    pixels_ = std::move(bytes);
    return true;
}

bool Texture2D::readPixels(Rect source, int destX, int destY) {
    RenderSystem* system = RenderSystem::current();
    if (!system) {
        Log::error("Texture2D.ReadPixels: no render device");
        return false;
    }
    if (format_ != TextureFormat::RGBA32 && format_ != TextureFormat::RGB24) {
        Log::error("Texture2D '" + name() + "': ReadPixels needs an RGBA32 or RGB24 texture");
        return false;
    }
    RenderTexture* from = RenderTexture::active();
    // An active texture that is not created has no device side to read, so the screen is read
    // instead.
    if (from && !from->isCreated()) from = nullptr;
    // The casts drop fractions: a width of 10.9 copies 10 columns, and one of 0.9 becomes 0 and is
    // refused below.
    const PixelRect rect{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
                         static_cast<int>(source.height)};
    if (rect.width < 1 || rect.height < 1 || destX < 0 || destY < 0 || destX + rect.width > width_ ||
        destY + rect.height > height_) {
        Log::error("Texture2D '" + name() + "': ReadPixels rectangle does not fit the texture");
        return false;
    }
    std::vector<uint8_t> rgba;
    // Id 0 stands for the screen. The size is checked too, because the copy below indexes four
    // bytes for every pixel of the rectangle.
    if (!system->device().readPixels(from ? from->instanceId() : 0, rect, rgba) ||
        rgba.size() != static_cast<size_t>(rect.width) * rect.height * 4) {
        Log::error("Texture2D '" + name() + "': the " + std::string(system->device().name()) +
                   " device cannot read those pixels");
        return false;
    }
    const int channels = bytesPerPixel(format_);
    for (int row = 0; row < rect.height; ++row)
        for (int col = 0; col < rect.width; ++col) {
            // The source rows are packed to the rectangle's width, the destination rows to the
            // texture's. With a 4 wide rectangle, row 1, col 2 is source pixel 6, byte 24; going
            // to (3, 5) of a 16 wide texture it lands on pixel 6 * 16 + 5 = 101.
            const uint8_t* in = &rgba[(static_cast<size_t>(row) * rect.width + col) * 4];
            uint8_t* out = &pixels_[(static_cast<size_t>(destY + row) * width_ + destX + col) * channels];
            // With RGB24 only the first three bytes are copied and the alpha is left behind.
            for (int k = 0; k < channels; ++k) out[k] = in[k];
        }
    return true;
}

void Texture2D::apply() {
    RenderSystem* system = RenderSystem::current();
    if (!system) return;
    // Recorded at each upload, so after a change of render system the destructor addresses the
    // device that saw the pixels last.
    serial_ = system->serial();
    system->device().uploadTexture(*this);
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             std::string name)
    : Texture(std::move(name), validSize(width, "RenderTexture"), validSize(height, "RenderTexture")),
      depth_(depthBits == 0 || depthBits == 16 || depthBits == 24 || depthBits == 32 ? depthBits : 24),
      format_(isKnownFormat(format) ? format : RenderTextureFormat::Default) {
    // A depth other than 0, 16, 24 or 32 was replaced by 24 in the initializer list; here the
    // change is only reported.
    if (depth_ != depthBits)
        Log::warning("RenderTexture: depth " + std::to_string(depthBits) + " bits, using 24");
    if (format_ != format) Log::warning("RenderTexture: unknown format, using Default");
}

namespace {
// Shared by all render textures. While it reads null, readPixels() takes the screen.
Ref<RenderTexture> activeRenderTexture;
}  // namespace

RenderTexture* RenderTexture::active() {
    return activeRenderTexture.get();
}

void RenderTexture::setActive(RenderTexture* texture) {
    activeRenderTexture = texture;
}

RenderTexture::~RenderTexture() {
    release();
}

// Returns true when the change must be refused, so each setter calls it first and leaves its field
// alone. The device side was made from the current description, and the two would otherwise
// disagree.
bool RenderTexture::refuseWhileCreated(const char* what) const {
    if (!created_) return false;
    Log::error("RenderTexture '" + name() + "': cannot change the " + what + " of a created texture");
    return true;
}

bool RenderTexture::setSize(int width, int height) {
    if (refuseWhileCreated("size")) return false;
    // Unlike the constructor, this does not clamp: both sides must fit, or neither is stored.
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
        Log::error("RenderTexture '" + name() + "': size " + std::to_string(width) + "x" +
                   std::to_string(height) + " refused");
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool RenderTexture::setDepth(int depthBits) {
    if (refuseWhileCreated("depth")) return false;
    if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32) {
        Log::error("RenderTexture '" + name() + "': depth must be 0, 16, 24 or 32 bits");
        return false;
    }
    depth_ = depthBits;
    return true;
}

bool RenderTexture::setFormat(RenderTextureFormat format) {
    if (refuseWhileCreated("format")) return false;
    if (!isKnownFormat(format)) {
        Log::error("RenderTexture '" + name() + "': unknown format " + std::to_string(int(format)));
        return false;
    }
    format_ = format;
    return true;
}

bool RenderTexture::setAntiAliasing(int samples) {
    if (refuseWhileCreated("anti-aliasing")) return false;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
        Log::error("RenderTexture '" + name() + "': anti-aliasing must be 1, 2, 4 or 8 samples");
        return false;
    }
    antiAliasing_ = samples;
    return true;
}

bool RenderTexture::create() {
    // Calling it again is harmless and does not reach the device.
    if (created_) return true;
    RenderSystem* system = RenderSystem::current();
    if (!system) {
        Log::error("RenderTexture '" + name() + "': no render device to create it on");
        return false;
    }
    if (!system->device().createRenderTexture(*this)) {
        Log::error("RenderTexture '" + name() + "': the " + std::string(system->device().name()) +
                   " device cannot create " + std::to_string(width_) + "x" + std::to_string(height_) + " " +
                   std::string(renderTextureFormatName(format_)));
        return false;
    }
    // Set only after the device succeeded, so a failed create() leaves the description editable
    // and can be tried again.
    created_ = true;
    serial_ = system->serial();
    return true;
}

void RenderTexture::release() {
    if (!created_) return;
    // Cleared even when the device's system is no longer current: the description can then be
    // changed and create() can run on the new system. It also makes a second release(), such as
    // the destructor's, do nothing.
    created_ = false;
    if (RenderDevice* device = deviceOf(serial_)) device->releaseRenderTexture(*this);
}

}  // namespace fern
