// Parses arbitrary bytes as an object template and, when it parses, builds the object tree and tears it down
// again. Broken documents must end in an error text, never in a crash, a leak or a half-built tree. Besides
// libFuzzer's own mutations, one in four steps nests objects (NestingMutator.h), and each eight levels of
// "children" nesting count as new coverage, so inputs that nest deeper are kept and nested further: the run
// reaches the nesting limit from shallow seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "NestingMutator.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

// libFuzzer reads counters in this section as extra coverage features (on Linux).
__attribute__((section("__libfuzzer_extra_counters"))) static uint8_t nestingDepthSeen[64];

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    if (seed % 4 == 0)
        if (size_t nested = fern::fuzz::mutateNesting(data, size, maxSize, seed / 4, "children"))
            return nested;
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fern::Engine* engine = [] {
        fern::Log::setStderr(false);
        auto dir = std::filesystem::temp_directory_path() / "fernhost-template-fuzz";
        std::filesystem::create_directories(dir / "Data");
        return new fern::Engine(dir);
    }();

    nestingDepthSeen[std::min<size_t>(fern::fuzz::keyedArrayDepth(data, size, "children") / 8,
                                      sizeof nestingDepthSeen - 1)] = 1;

    std::string error;
    std::string_view json(reinterpret_cast<const char*>(data), size);
    auto tmpl = fern::Template::parse(json, "fuzz", "fuzz.template.json", error);
    if (!tmpl) return 0;
    fern::SceneObject* root = fern::instantiate(*engine, *tmpl, nullptr, &error);
    if (root) engine->world().destroyImmediate(root);
    engine->step(0.02);
    return 0;
}
