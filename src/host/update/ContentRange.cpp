/*
 * Checks the range header of a partial download by parsing it strictly from left to right and
 * comparing its three numbers with the file's.
 */
#include "host/update/ContentRange.h"

#include <charconv>
#include <system_error>

namespace fern::host::Game {

bool contentRangeContinues(std::string_view range, std::uint64_t offset, std::uint64_t size) {
    if (!range.starts_with("bytes ")) return false;
    range.remove_prefix(6);
    const char* p = range.data();
    const char* end = range.data() + range.size();
    auto number = [&](std::uint64_t& out) {
        const auto [next, ec] = std::from_chars(p, end, out);
        if (ec != std::errc()) return false;
        p = next;
        return true;
    };
    auto expect = [&](char c) {
        if (p == end || *p != c) return false;
        ++p;
        return true;
    };
    std::uint64_t first = 0, last = 0, total = 0;
    // The last byte's index is one below the size: 100 bytes kept of 500 need "bytes 100-499/500".
    // A last value of 2^64 - 1 wraps to 0, which size > 0 keeps from matching.
    return number(first) && expect('-') && number(last) && expect('/') && number(total) && p == end &&
           first == offset && last + 1 == size && total == size && size > 0;
}

}  // namespace fern::host::Game
