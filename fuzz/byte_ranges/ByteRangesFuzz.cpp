// Byte ranges from outside: any Range header gives the whole file, 416, or one range inside the file; a
// Content-Range header continues a partial file only when it names exactly its rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RangeAnswer.h"
#include "host/update/ContentRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the file's size and the partial file's length.
    const std::uint64_t fileSize = data[0] * 97u;
    const std::uint64_t offset = fileSize > 0 ? data[1] % fileSize : 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    const fern::tools::ByteRange range = fern::tools::byteRangeFor(text, fileSize);
    if (range.kind == fern::tools::ByteRange::Kind::Part &&
        (range.first > range.last || range.last >= fileSize))
        std::abort();

    if (fern::host::Game::contentRangeContinues(text, offset, fileSize)) {
        // Only the one form, in digits (leading zeros allowed), and the canonical text says the same.
        if (!text.starts_with("bytes ")) std::abort();
        for (char c : text.substr(6))
            if ((c < '0' || c > '9') && c != '-' && c != '/') std::abort();
        const std::string canonical = "bytes " + std::to_string(offset) + "-" + std::to_string(fileSize - 1) +
                                      "/" + std::to_string(fileSize);
        if (!fern::host::Game::contentRangeContinues(canonical, offset, fileSize)) std::abort();
    }
    return 0;
}
