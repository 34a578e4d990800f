/*
 * Turns the body of a version answer into its fields. Parse first looks for the expected words and
 * then parses the JSON, and either step can end it with a failure and a reason. After that a bad
 * member no longer fails the answer: asLong and asText read what they can, and SplitVersion
 * divides the version text into version and store address.
 */
#include "host/update/ResVRespones.h"

#include <cctype>
#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace fern::host::Update_1_2 {

namespace {

using json = nlohmann::json;

// A decimal integer with optional surrounding white space and sign, as the game's number parser takes it.
std::optional<std::int64_t> parseLong(std::string_view text) {
    // std::isspace is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets ec, and leftover characters leave end short of the text's end, so "12x" gives
    // nothing instead of 12.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The reader types a number as a 32-bit integer when it fits, else as a 64-bit integer, else as a double;
// a 64-bit read takes only the second kind.
std::optional<std::int64_t> asLong(const json& value) {
    constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin32 = std::numeric_limits<std::int32_t>::min();
    // The parser stores non-negative integers as unsigned, so a parsed number reaches the signed
    // branch below only when negative. 2000000000 fits 32 bits and gives nothing; 3000000000 is
    // returned.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kMax32)) return std::nullopt;
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= kMin32 && v <= kMax32) return std::nullopt;
        return v;
    }
    if (value.is_string()) return parseLong(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::string asText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void ResVRespones::SplitVersion(std::string_view raw, std::string& version, std::string& storeurl) {
    // Without an underscore, first is npos and substr takes the whole text. "1.2_shop_x" gives
    // version "1.2" and storeurl "shop"; the rest is dropped.
    const size_t first = raw.find('_');
    version = std::string(raw.substr(0, first));
    storeurl.clear();
    if (first == std::string_view::npos) return;
    std::string_view rest = raw.substr(first + 1);
    storeurl = std::string(rest.substr(0, rest.find('_')));
}

ResVParsed ResVRespones::Parse(std::string_view body) {
    ResVParsed out;
    // This searches the raw text, not the members: a word inside a value also passes, and the
    // lookup below then leaves that member's default.
    for (const char* word : {"time", "version", "hash"}) {
        if (body.find(word) == std::string_view::npos) {
            out.failure = Failure::MissingWords;
            out.error = std::string("the answer has no \"") + word + "\"";
            return out;
        }
    }
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    json document = json::parse(body.begin(), body.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        out.failure = Failure::BadJson;
        out.error = document.is_discarded() ? "the answer is not JSON" : "the answer is not a JSON object";
        return out;
    }
    ResVRespones answer;
    if (auto it = document.find("time"); it != document.end()) answer.time = asLong(*it).value_or(0);
    if (auto it = document.find("version"); it != document.end()) out.rawVersion = asText(*it);
    if (auto it = document.find("hash"); it != document.end()) answer.hash = asText(*it);
    SplitVersion(out.rawVersion, answer.version, answer.storeurl);
    out.answer = std::move(answer);
    return out;
}

}  // namespace fern::host::Update_1_2
