#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::test {

inline std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace fern::test
