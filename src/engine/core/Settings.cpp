/*
 * Looks up settings by key and turns their text into the wanted type, giving the caller's fallback
 * when the key is missing or the text does not parse as a whole.
 */
#include "engine/core/Settings.h"
#include "engine/core/AsciiCase.h"
#include "engine/core/Trim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace fern {

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    std::string_view text = trimmed(it->second);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so end must reach the end of the
    // text: " 12 " gives 12, but "12px" and a number too large for int give the fallback.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return value;
}

double Settings::getDouble(std::string_view key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    std::string text(trimmed(it->second));
    // Without this test empty text would pass the end check below and read as 0.
    if (text.empty()) return fallback;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? value : fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    std::string text = asciiLower(trimmed(it->second));
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return fallback;
}

}  // namespace fern
