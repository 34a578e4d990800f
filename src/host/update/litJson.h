#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fern::host::Game {

// Lenient reads of JSON answers from servers: a member that is missing or of another kind never fails, it
// gives the caller's default. Numbers are typed as the game's JSON reader types them: a whole number that
// fits 32 bits is an int, a larger one a long, anything written with ".", "e" or "E" a double. A typed read
// takes the member as it is when it already has that type, parses the text of a string member, and
// otherwise gives the default; so a long read of the number 5 gives the default, while "5" gives 5.
class litJson {
public:
    using Json = nlohmann::json;

    // Nothing for empty or malformed text.
    static std::optional<Json> getJson(std::string_view s);
    // The element only when it is an object or an array.
    static const Json* getJson(const Json& jsData, std::size_t index);
    static const Json* getJson(const Json& jsData, std::string_view key);

    static std::int32_t intValue(const Json& jsData, std::string_view key, std::int32_t def);
    static std::int64_t longValue(const Json& jsData, std::string_view key, std::int64_t def);
    static bool booleanValue(const Json& jsData, std::string_view key, bool def);
    static float flatValue(const Json& jsData, std::string_view key, float def);
    // A member that is not a string gives its JSON text.
    static std::string stringValue(const Json& jsData, std::string_view key, const std::string& def);
    static bool have(const Json& jsData, std::string_view key);

    enum class NumberKind { None, Int, Long, Double };
    static NumberKind numberKind(const Json& element);
};

}  // namespace fern::host::Game
