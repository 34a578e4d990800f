// Reads arbitrary bytes as a map data payload. A refused payload must come with an error text; a payload that
// reads must write back to exactly the same bytes and survive the JSON form unchanged. A crash, a leak, a
// sanitizer report or a difference is a bug.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/map/MapDataCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fern::host;
    std::string error;
    std::span<const uint8_t> bytes(data, size);
    auto map = MapDataCodec::FromBytes(bytes, error);
    if (!map) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const std::vector<uint8_t> again = MapDataCodec::ToBytes(*map);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) __builtin_trap();
    auto fromJson = MapDataCodec::FromJson(nlohmann::json::parse(MapDataCodec::ToJson(*map).dump()), error);
    if (!fromJson || MapDataCodec::ToBytes(*fromJson) != again) __builtin_trap();
    return 0;
}
