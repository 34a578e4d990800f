#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fern::utf8 {

// Code points of a UTF-8 text. Malformed sequences (bad lead or continuation bytes, overlong forms,
// surrogates, values past U+10FFFF, a truncated tail) become one U+FFFD per offending byte run, so a damaged
// text still lays out and every index stays meaningful.
std::u32string decode(std::string_view text);

// UTF-8 bytes of code points; invalid code points are written as U+FFFD.
std::string encode(std::u32string_view text);
void append(std::string& out, char32_t cp);

inline constexpr char32_t kReplacement = 0xFFFD;

}  // namespace fern::utf8
