#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fern::tools {

// What a GET with a "Range" header gets for a file of `size` bytes: one byte range of it (206), nothing (416,
// the range starts past the end), or the whole file (200: no header, several ranges, or a form this server
// does not answer, which HTTP lets a server ignore).
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // inclusive
};

ByteRange byteRangeFor(std::optional<std::string_view> rangeHeader, std::uint64_t size);

}  // namespace fern::tools
