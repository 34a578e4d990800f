/*
 * Packs bytes behind a nine-byte header as a zlib stream and unpacks them again. decode tests the
 * magic, version and declared size before it allocates the output. It then accepts the result only
 * when the stream ends exactly at that size and at the end of the input. Neither function keeps
 * state between calls.
 */
#include "native/EncodedText.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace fern::native::encoded_text {

namespace {
std::optional<std::vector<uint8_t>> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}
}  // namespace

std::vector<uint8_t> encode(std::span<const uint8_t> plain) {
    uLongf bound = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> out(kHeaderSize + bound);
    std::memcpy(out.data(), kMagic, 4);
    out[4] = kVersion;
    auto size = static_cast<uint32_t>(plain.size());
    // Low byte first whatever the host's byte order: a size of 0x01020304 is stored as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i)
        out[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    compress2(out.data() + kHeaderSize, &bound, plain.data(), static_cast<uLong>(plain.size()),
              Z_BEST_COMPRESSION);
    out.resize(kHeaderSize + bound);
    return out;
}

std::optional<std::vector<uint8_t>> decode(std::span<const uint8_t> data, std::string* error) {
    if (data.size() < kHeaderSize) return fail(error, "shorter than the header");
    if (!std::equal(kMagic, kMagic + 4, data.begin())) return fail(error, "not an encoded text file");
    if (data[4] != kVersion) return fail(error, "unknown version");
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<uint32_t>(data[5 + i]) << (8 * i);
    if (size > kMaxPlainSize) return fail(error, "declared size too large");

    std::vector<uint8_t> out(size);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return fail(error, "inflate cannot start");
    zs.next_in = const_cast<Bytef*>(data.data() + kHeaderSize);
    zs.avail_in = static_cast<uInt>(data.size() - kHeaderSize);
    // One spare byte catches a stream that inflates to more than declared.
    uint8_t spare = 0;
    // An empty vector's data() may be null, which inflate rejects as output, so the spare byte
    // stands in when the declared size is 0.
    zs.next_out = size ? out.data() : &spare;
    zs.avail_out = size ? size : 1;
    int rc = inflate(&zs, Z_FINISH);
    // The output is full but the end is not yet seen. One surplus byte makes total_out size + 1, a
    // length error; more leave Z_BUF_ERROR, reported as damage.
    if (rc == Z_BUF_ERROR && size && zs.avail_out == 0) {
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
    }
    bool whole = rc == Z_STREAM_END && zs.total_out == size && zs.avail_in == 0;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return fail(error, "damaged deflate stream");
    if (!whole) return fail(error, "length differs from the header or bytes follow the stream");
    return out;
}

}  // namespace fern::native::encoded_text
