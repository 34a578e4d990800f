#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fern::host::Update_1_2 {

struct ResVParsed;

// The game server's answer to the version query: the announced resource version, the lowest application
// version allowed to use it (and where to get a newer application), and the hash of the announced manifest.
class ResVRespones {
public:
    std::int64_t time = 0;
    std::string version;
    std::string hash;
    std::string storeurl;

    enum class Failure {
        None,
        MissingWords,  // the body lacks one of the words "time", "version", "hash"
        BadJson,       // not a JSON object
    };

    // Reads an answer body. "time" counts when it is a JSON string holding a decimal integer, or a JSON
    // number too large for 32 bits (a smaller JSON number reads as 0, as the game's JSON reader types it);
    // "version" and "hash" are texts (another JSON value gives its JSON text). A member that is missing or
    // cannot be read takes its default. Never throws.
    static ResVParsed Parse(std::string_view body);

    // "A" or "A_U[_...]": the version A and the store address U (empty without one).
    static void SplitVersion(std::string_view raw, std::string& version, std::string& storeurl);
};

// What ResVRespones::Parse made of an answer body.
struct ResVParsed {
    std::optional<ResVRespones> answer;  // set when failure is None
    ResVRespones::Failure failure = ResVRespones::Failure::None;
    std::string error;       // why, for the log
    std::string rawVersion;  // the "version" member as it came, before the split
};

}  // namespace fern::host::Update_1_2
