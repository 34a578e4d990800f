#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace fern {

// `text` with A-Z turned into a-z and every other byte kept: file names, codes and keywords, never prose.
inline std::string asciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace fern
