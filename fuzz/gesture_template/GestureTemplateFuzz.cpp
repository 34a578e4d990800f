// Reads arbitrary bytes as a stored gesture template and as its JSON form. A malformed input must end in an
// error text; a crash, a sanitizer report, a point that is not finite, or a stored template that does not
// read back as itself is a bug.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "host/input/GestureTemplateCodec.h"

namespace {

void checkTemplate(const fern::host::GestureTemplate& t) {
    for (const fern::Vector2& p : t.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
    std::string error;
    std::vector<uint8_t> stored = fern::host::GestureTemplateCodec::Encode(t);
    auto back = fern::host::GestureTemplateCodec::Decode(stored, "again", error);
    if (!back || back->points.size() != t.points.size()) __builtin_trap();
    if (back->templateId != (t.templateId.empty() ? std::string("0") : t.templateId)) __builtin_trap();
    fern::releaseObject(*back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fern::Log::setStderr(false), true);
    (void)quiet;
    std::string error;
    auto stored = fern::host::GestureTemplateCodec::Decode(std::span(data, size), "fuzz", error);
    if (stored) {
        checkTemplate(*stored);
        fern::releaseObject(*stored);
    } else if (error.empty()) {
        __builtin_trap();
    }
    error.clear();
    std::string_view json(reinterpret_cast<const char*>(data), size);
    auto parsed = fern::host::GestureTemplateCodec::FromJson(json, "fuzz", error);
    if (parsed) {
        checkTemplate(*parsed);
        fern::releaseObject(*parsed);
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
