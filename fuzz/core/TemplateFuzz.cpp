// Parses arbitrary bytes as an object template and, when it parses, builds the object tree and tears it down
// again. Broken documents must end in an error text, never in a crash, a leak or a half-built tree.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fern::Engine* engine = [] {
        fern::Log::setStderr(false);
        auto dir = std::filesystem::temp_directory_path() / "fernhost-template-fuzz";
        std::filesystem::create_directories(dir / "Data");
        return new fern::Engine(dir);
    }();

    std::string error;
    std::string_view json(reinterpret_cast<const char*>(data), size);
    auto tmpl = fern::Template::parse(json, "fuzz", "fuzz.template.json", error);
    if (!tmpl) return 0;
    fern::SceneObject* root = fern::instantiate(*engine, *tmpl, nullptr, &error);
    if (root) engine->world().destroyImmediate(root);
    engine->step(0.02);
    return 0;
}
