#pragma once

#include <cctype>
#include <string_view>

namespace fern {

// `text` without the white space at its two ends (space, tab, line breaks, vertical tab, form feed).
inline std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace fern
