// The game server's version answer: any body parses to an answer or to a failure with a reason, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/update/ResVRespones.h"

using namespace fern::host::Update_1_2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    ResVParsed parsed = ResVRespones::Parse(body);
    if (parsed.answer.has_value() != (parsed.failure == ResVRespones::Failure::None)) std::abort();
    if (!parsed.answer && parsed.error.empty()) std::abort();
    if (parsed.answer) {
        // The split parts come from the raw text and hold no separator.
        if (parsed.answer->version.find('_') != std::string::npos) std::abort();
        if (parsed.answer->storeurl.find('_') != std::string::npos) std::abort();
    }
    return 0;
}
