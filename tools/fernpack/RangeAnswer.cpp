/*
 * Turns the text of a Range header and a file size into one answer kind with inclusive byte
 * positions. byteRangeFor peels the header apart from the outside in: unit, separator, then two
 * numbers that wholeNumber checks strictly. Text it cannot read falls back to the whole file,
 * while a well-formed range that selects no byte is unsatisfiable.
 */
#include "RangeAnswer.h"

#include <charconv>
#include <system_error>

namespace fern::tools {

namespace {

// Digits only, nothing else; nullopt for an empty or overlong number.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters such as "12x", and ec rejects a number too large
    // for 64 bits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view withoutSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

ByteRange byteRangeFor(std::optional<std::string_view> rangeHeader, std::uint64_t size) {
    const ByteRange whole;
    if (!rangeHeader) return whole;
    std::string_view ranges = withoutSpaces(*rangeHeader);
    if (!ranges.starts_with("bytes=")) return whole;
    ranges = withoutSpaces(ranges.substr(6));
    if (ranges.find(',') != std::string_view::npos) return whole;  // several ranges: the whole file instead
    const std::size_t dash = ranges.find('-');
    if (dash == std::string_view::npos) return whole;
    const std::string_view firstText = withoutSpaces(ranges.substr(0, dash));
    const std::string_view lastText = withoutSpaces(ranges.substr(dash + 1));

    ByteRange part{ByteRange::Kind::Part, 0, 0};
    if (firstText.empty()) {
        // "-n": the last n bytes.
        const std::optional<std::uint64_t> suffix = wholeNumber(lastText);
        if (!suffix) return whole;
        if (*suffix == 0 || size == 0) return {ByteRange::Kind::Unsatisfiable};
        // With size 1000, "-200" gives 800 to 999; "-5000" covers the whole file, still as a part.
        part.first = *suffix >= size ? 0 : size - *suffix;
        part.last = size - 1;
        return part;
    }
    const std::optional<std::uint64_t> first = wholeNumber(firstText);
    if (!first) return whole;
    // An empty file has no last byte, and size - 1 would wrap around. The 0 is never returned,
    // because the check against size below then refuses any start.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!lastText.empty()) {
        const std::optional<std::uint64_t> given = wholeNumber(lastText);
        if (!given || *given < *first) return whole;  // malformed: ignored, as HTTP asks
        // An end past the file is cut to its last byte: "900-5000" of 1000 bytes becomes 900 to
        // 999.
        if (*given < last) last = *given;
    }
    if (*first >= size) return {ByteRange::Kind::Unsatisfiable};
    part.first = *first;
    part.last = last;
    return part;
}

}  // namespace fern::tools
