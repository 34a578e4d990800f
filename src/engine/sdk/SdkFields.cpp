/*
 * Looks up event fields by name and parses numbers strictly, so a bad text becomes a warning and
 * an absent value.
 */
#include "engine/sdk/SdkFields.h"

#include <charconv>

#include "engine/core/Log.h"

namespace fern {

std::string sdkText(const SdkFields& fields, const std::string& key, const std::string& fallback) {
    auto it = fields.find(key);
    return it == fields.end() ? fallback : it->second;
}

std::optional<std::int64_t> sdkInteger(const SdkFields& fields, const std::string& key, const std::string& where) {
    auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    const std::string& text = it->second;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a" stops at the letter, " 12" and "+12" fail at once,
    // and a value beyond 64 bits sets ec.
    if (text.empty() || ec != std::errc() || ptr != end) {
        Log::warning(where + ": field '" + key + "' is not a whole number: '" + text + "'");
        return std::nullopt;
    }
    return value;
}

}  // namespace fern
